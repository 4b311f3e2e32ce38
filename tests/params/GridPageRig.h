#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeExchangeLink.h"
#include "FakePageView.h"
#include "link/RegisterMap.h"
#include "params/GridSettingsTable.h"
#include "params/MInvP2.h"
#include "params/StandardNameCodec.h"

namespace pelorane::params::testing {

using Registers = std::map<int, uint16_t>;

// 15 October 2013, 12:34:30 local time.
inline std::tm FixedLocalTime() {
    std::tm time{};
    time.tm_year = 113;
    time.tm_mon = 9;
    time.tm_mday = 15;
    time.tm_hour = 12;
    time.tm_min = 34;
    time.tm_sec = 30;
    return time;
}

// A three-phase inverter whose settings all lie in the page's ranges: the page's initial
// values where those do, the standard "G59" with code 2, a valid clock, schedule times
// 06:00 to 18:00 and a few switches on.
inline Registers ValidGridImage() {
    const std::map<std::string, double> inRange = {
        {"timeDciLimit", 200}, {"dciLimit2", 50}, {"timeDciLimit2", 200}};
    Registers image;
    for (const ParameterRow& row : mp2::Rows()) {
        if (row.show != Show::Number || !row.field) continue;
        const auto fixed = inRange.find(row.field);
        const double value =
            fixed != inRange.end() ? fixed->second : std::strtod(row.defaultText, nullptr);
        image[row.reg.first] = link::ScaledToRaw(base::ModelFamily::ThreePhase, 2, row.reg.first,
                                                 static_cast<float>(value));
    }
    image[40201] = 2;
    const StandardNameWords name = NameToWords("G59");
    for (int i = 0; i < 6; ++i) image[41101 + i] = name[static_cast<size_t>(i)];
    image[40301] = 30 << 8 | 2;
    image[40302] = 12 << 8 | 34;
    image[40303] = 10 << 8 | 15;
    image[40304] = 2013;
    const uint16_t times[] = {0x0600, 0x0900, 0x1200, 0x1500, 0x1800};
    for (int i = 0; i < 5; ++i) image[40421 + 2 * i] = times[i];
    image[40106] = 1;    // remote on/off enabled
    image[41109] = 1;    // island switch on
    image[40511] = 1;    // DCI protection on
    image[41116] = 291;  // a board version, in hundredths
    return image;
}

// The grid page over a fake link whose inverter answers every read from a register image
// (0 where it has nothing) and every write with a plain acknowledgement.
class GridPageRig : public ::testing::Test {
protected:
    void Open(const workbook::ModelWorkbook* workbook = nullptr, bool commandsAllowed = true) {
        page_.reset();
        view_ = std::make_unique<FakePageView>();
        view_->language = language_;
        page_ = std::make_unique<CMInvP2>(link_, *view_, workbook, commandsAllowed);
        page_->SetLocalClock(clock_);
        page_->Initialise();
        Tick(4);
    }
    // Opens the page and reads until the editors are loaded.
    void Load(const workbook::ModelWorkbook* workbook = nullptr) {
        Open(workbook);
        for (int i = 0; i < 20 && !page_->editorsLoaded(); ++i) AnswerAndWait();
        ASSERT_TRUE(page_->firstCycleDone());
        ASSERT_TRUE(view_->prompts.empty()) << view_->prompts.front().second;
    }
    // Answers the request outstanding, then waits the idle time.
    void AnswerAndWait() {
        for (const auto& word : link_.ReplyFrom(image_)) page_->OnWord(word);
        Tick(4);
    }
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            clock_.Advance(CInvComSet::kTickMs);
            page_->OnTick();
        }
    }
    // Runs the write to its end; the requests it sent.
    std::vector<FakeExchangeLink::Request> Run() {
        const size_t before = link_.requests.size();
        for (int i = 0; i < 40 && page_->result() == WriteResult::Running; ++i) AnswerAndWait();
        return link_.SentSince(before);
    }
    std::vector<FakeExchangeLink::Request> Click(int control) {
        EXPECT_EQ(page_->OnClicked(control), WriteResult::Running) << page_->refusal();
        auto sent = Run();
        EXPECT_EQ(page_->result(), WriteResult::Done);
        return sent;
    }
    void Type(const char* field, const std::string& text) {
        ASSERT_TRUE(page_->SetFieldText(field, text)) << field;
    }

    support::FakeClock clock_{1000, FixedLocalTime()};
    FakeExchangeLink link_{clock_, 2};
    std::unique_ptr<FakePageView> view_;
    Registers image_ = ValidGridImage();
    base::Language language_ = base::Language::English;  // of the page's user
    std::unique_ptr<CMInvP2> page_;
};

}  // namespace pelorane::params::testing
