#include <gtest/gtest.h>

#include <chrono>

#include "base/ProgramClock.h"
#include "base/ScaledClock.h"
#include "base/SystemClock.h"

namespace pelorane::link {
namespace {

// Only a plain number above 1 speeds a program up; anything else leaves it on the
// machine's clock rather than on a clock that stands still or runs backwards.
TEST(ProgramClock, ScaleFromTheEnvironment) {
    struct Case {
        const char* text;
        double scale;  // 0: the machine's clock
    };
    const Case cases[] = {{nullptr, 0}, {"", 0},    {"20", 20},     {"2.5", 2.5}, {"1", 0},
                          {"0.5", 0},   {"-10", 0}, {"1000", 1000}, {"1001", 0},  {"20x", 0},
                          {"x20", 0},   {" 20", 0}, {"nan", 0}};
    for (const Case& c : cases) {
        const auto clock = base::MakeProgramClock(c.text);
        const auto* scaled = dynamic_cast<const base::CScaledClock*>(clock.get());
        if (c.scale == 0) {
            EXPECT_NE(dynamic_cast<const base::SystemClock*>(clock.get()), nullptr)
                << (c.text ? c.text : "null");
        } else {
            ASSERT_NE(scaled, nullptr) << c.text;
            EXPECT_EQ(scaled->scale(), c.scale) << c.text;
        }
    }
}

// Real time is the subject here: a sleep of the scaled clock takes a fraction of the real
// time, and ticks and local time move by the whole of it.
TEST(ProgramClock, ScaledClockRunsFaster) {
    const base::CScaledClock clock(200);
    std::tm before = clock.LocalTime();
    const uint32_t firstTick = clock.TickMs();
    const auto start = std::chrono::steady_clock::now();
    clock.SleepMs(60'000);
    const auto real = std::chrono::steady_clock::now() - start;
    EXPECT_GE(clock.TickMs() - firstTick, 60'000u);
    EXPECT_LT(real, std::chrono::seconds(30));
    std::tm after = clock.LocalTime();
    EXPECT_GE(std::difftime(std::mktime(&after), std::mktime(&before)), 59);
}

}  // namespace
}  // namespace pelorane::link
