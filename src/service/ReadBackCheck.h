#pragma once

#include <string>
#include <vector>

namespace pelorane::params {
class CParameterPage;
class PageView;
}  // namespace pelorane::params

namespace pelorane::service {

// An editor whose text is not what the inverter reports in the display beside it.
struct FieldDifference {
    std::string field;
    std::string label;
    std::string editor;    // typed, loaded, or sent
    std::string inverter;  // reported by the last read
    bool operator==(const FieldDifference&) const = default;
};

// Where a write sequence got to when it ended.
struct WriteProgress {
    std::vector<std::string> answered;
    std::string unanswered;  // the request that went out and got no answer; empty if none
    std::vector<std::string> notSent;
    bool operator==(const WriteProgress&) const = default;
};

// Compares what a page's editors hold with what the inverter reports. Before a write the
// differences are the pending changes; right after a write starts they are the changes it
// makes (the editors show each value as it went out); after a whole read cycle following
// the write they are the values the inverter did not take.
class CReadBackCheck {
public:
    // Texts that both read as numbers are equal when the numbers are ("50" and "50.00");
    // others when the texts are, without trailing blanks.
    static bool SameValue(const std::string& a, const std::string& b);

    // Fields with a filled display whose editor differs from it; with `fields` only those.
    static std::vector<FieldDifference> Differences(const params::CParameterPage& page, const params::PageView& view,
                                                    const std::vector<std::string>& fields = {});
    // "Vac high-voltage(V) (sent 260.0, reads 250.0)" for each difference: the label the user
    // sees, or the field name of a field without one.
    static std::vector<std::string> MismatchTexts(const std::vector<FieldDifference>& differences);

    // A write of `requests` that ran until `answered` of them had their reply; `stopped`
    // when the page gave up waiting for the next one, `started` when the write itself had
    // begun (a time-out of the read before it sends none of it).
    static WriteProgress Split(const std::vector<std::string>& requests, bool started, int answered, bool stopped);
    // The page's write that the time-out stopped (or that still runs).
    static WriteProgress Progress(const params::CParameterPage& page);
};

}  // namespace pelorane::service
