/*
 * Checks the detection report's texts. OpenFailed turns an errno into the line shown for a port,
 * and Advice picks its hint from the worst outcome recorded so far. Clear is checked to bring back
 * the advice given when no port exists.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "controller/DetectionReport.h"

namespace pelorane::controller {
namespace {

TEST(DetectionReport, EachOpenFailureInTheUsersWords) {
    const struct {
        int error;
        const char* line;
    } cases[] = {
        {ENOENT, "COM2: cannot open: no such device"},
        {ENXIO, "COM2: cannot open: no such device"},
        {EBUSY, "COM2: busy"},
        {EACCES, "COM2: permission denied: the user needs the dialout group"},
        {ENOTTY, "COM2: cannot open: not a serial port"},
        {EIO, "COM2: cannot open: Input/output error"},
    };
    for (const auto& c : cases) {
        // A new report for each error, so no outcome carries over from one case to the next.
        CDetectionReport report;
        // Errors without words of their own end in the system's error text, as EIO shows.
        EXPECT_EQ(report.OpenFailed("COM2", c.error), c.line);
    }
}

// The advice names what the user can mend first: a refused or busy port hides what is
// behind it, so it outweighs silence, and silence outweighs a missing device.
TEST(DetectionReport, TheAdviceFollowsTheWorstOutcome) {
    using Step = std::function<void(CDetectionReport&)>;
    const Step missing = [](CDetectionReport& r) { r.OpenFailed("COM1", ENOENT); };
    const Step busy = [](CDetectionReport& r) { r.OpenFailed("COM2", EBUSY); };
    const Step denied = [](CDetectionReport& r) { r.OpenFailed("COM3", EACCES); };
    const Step silent = [](CDetectionReport& r) { r.NoAnswer("COM4"); };
    const struct {
        std::vector<Step> outcomes;
        const char* phrase;
    } cases[] = {
        {{}, "has no serial port"},
        {{missing}, "No serial port could be opened"},
        {{missing, silent}, "Check that the inverter is on"},
        {{silent, busy}, "Another program holds a serial port open"},
        {{busy, denied, silent}, "dialout group"},
    };
    for (const auto& c : cases) {
        CDetectionReport report;
        // Outcomes are recorded in the listed order, and the cases mix orders (silent before busy)
        // so the result cannot hinge on which came last.
        for (const Step& step : c.outcomes) step(report);
        const std::string advice = report.Advice();
        EXPECT_NE(advice.find(c.phrase), std::string::npos) << advice;
        // Every advice, the no-port one included, tells the user to press "Com...".
        EXPECT_NE(advice.find("press \"Com...\""), std::string::npos) << advice;
        report.Clear();
        // After Clear the report is as if nothing had been tried, so the advice falls back to the
        // no-port text.
        EXPECT_NE(report.Advice().find("has no serial port"), std::string::npos);
    }
}

}  // namespace
}  // namespace pelorane::controller
