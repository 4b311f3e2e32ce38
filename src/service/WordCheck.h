#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "params/WritePlan.h"

namespace pelorane::params {
class CParameterPage;
}

namespace pelorane::service {

// The read-back of a write, on words: every register the write set and the read cycle
// reports is read again after the write's last answer and compared with the word sent.
// The clock is compared as a time that ran on since it was sent.
class CWordCheck {
public:
    static constexpr int kClockToleranceSeconds = 5;

    // Registers the page has never read are left out: the cycle will not bring them.
    CWordCheck(const params::WritePlan& plan, const params::CParameterPage& page);

    // The write's last request was answered: readings from now on count.
    void WriteEnded(uint64_t wordsRead, uint32_t tickMs);
    // Every register to check has been read since the write ended. Call it as the words
    // come: the clock is compared with the time that ran on when its words are fresh.
    bool Observe(params::CParameterPage& page, uint32_t tickMs);
    // The settings that read back otherwise, as "label: sent X, reads Y".
    std::vector<std::string> Mismatches(params::CParameterPage& page) const;
    bool empty() const { return words_.empty(); }

private:
    struct Setting {
        params::SettingSpan span;
        std::vector<const params::PlannedWord*> words;
    };
    std::vector<Setting> Settings(const params::CParameterPage& page) const;
    bool Fresh(const params::CParameterPage& page, int readAddress) const;
    std::string Mismatch(params::CParameterPage& page, const Setting& setting,
                         uint32_t tickMs) const;

    std::vector<params::PlannedWord> words_;
    uint64_t wordsReadAtEnd_ = 0;
    uint32_t endTick_ = 0;
    std::map<int, std::string> clockMismatches_;  // by the clock's first register, once compared
};

}  // namespace pelorane::service
