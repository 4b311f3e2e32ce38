// What a user reads for a value the inverter marked as not available: "-" where the number
// goes, in the Power view's texts and in the console's cycle line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/ConsoleFrontEnd.h"
#include "controller/DisplayNumbers.h"
#include "store/NotAvailable.h"

namespace pelorane {
namespace {

constexpr float kMissing = store::kNotAvailableFloat;

TEST(MissingValueText, PowerViewTexts) {
    using controller::EnergyText;
    using controller::PowerText;
    EXPECT_EQ(PowerText(kMissing), "Power  - W");
    EXPECT_EQ(PowerText(-kMissing), "Power  - W");
    EXPECT_EQ(PowerText(0.0f), "Power  0.0 W");
    EXPECT_EQ(EnergyText(kMissing, 12345.0f), "Today Energy\t-kWh\nTotal Energy\t12345.0kWh");
    EXPECT_EQ(EnergyText(3.25f, kMissing), "Today Energy\t3.2kWh\nTotal Energy\t-kWh");
    EXPECT_EQ(controller::GaugePercent(kMissing, 4900), 0);
    EXPECT_TRUE(store::IsNotAvailable(controller::Co2Kilograms(kMissing)));
}

// The console front end writing into a memory stream.
class ConsoleLine : public ::testing::Test {
protected:
    ~ConsoleLine() override {
        std::fclose(out_);
        std::free(buffer_);
    }

    std::string CycleLine(float watts, float today, float total) {
        std::tm time{};
        time.tm_year = 124;
        time.tm_mon = 4;
        time.tm_mday = 1;
        time.tm_hour = 10;
        console_.CycleDone({time, watts, today, total, "Normal"});
        std::fflush(out_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE* out_ = open_memstream(&buffer_, &size_);
    base::CPumpedQueue queue_;
    std::atomic<bool> stop_{false};
    console::CConsoleFrontEnd console_{queue_, out_, stderr, stop_};
};

TEST_F(ConsoleLine, MissingValuesPrintAsADash) {
    EXPECT_EQ(CycleLine(kMissing, 12.5f, kMissing),
              "2024-05-01 10:00:00  Pac - W  Etoday 12.5 kWh  Etotal - kWh  Normal\n");
}

TEST_F(ConsoleLine, NumbersKeepOneDecimal) {
    EXPECT_EQ(CycleLine(1234.56f, 0.0f, -1.0f),
              "2024-05-01 10:00:00  Pac 1234.6 W  Etoday 0.0 kWh  Etotal -1.0 kWh  Normal\n");
}

}  // namespace
}  // namespace pelorane
