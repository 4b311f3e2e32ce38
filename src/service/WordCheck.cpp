/*
 * Reads back a finished write word by word. The constructor keeps the plan's non-control words
 * that the page has a reading for. Settings groups those words by the setting span the page maps
 * them to. Observe reports completion once every kept word has a reading stamped after the count
 * given to WriteEnded. A clock setting is compared the first time its words turn fresh, and that
 * text is cached in clockMismatches_. Mismatches reuses the cached clock texts and compares every
 * other setting when it is called. WriteEnded must come first, since freshness and the clock's
 * elapsed time are measured from what it stores.
 */
#include "service/WordCheck.h"

#include <cstdlib>

#include "params/ClockWords.h"
#include "params/ParameterPage.h"

namespace pelorane::service {
namespace {

using params::PlannedWord;
using params::WordRole;

// Only a four-word clock converts to seconds; any other length gives no time, which Mismatch
// counts as a difference.
std::optional<long long> SecondsOf(const std::vector<uint16_t>& words) {
    if (words.size() != 4) return std::nullopt;
    return params::mp2::ClockSeconds({words[0], words[1], words[2], words[3]});
}

}  // namespace

CWordCheck::CWordCheck(const params::WritePlan& plan, const params::CParameterPage& page) {
    for (const params::PlannedRequest& request : plan.requests) {
        for (const PlannedWord& word : request.words) {
            // Control words and words with a negative read address have nothing to read back.
            if (word.role == WordRole::Control || word.readAddress < 0) continue;
            if (!page.Reported(word.readAddress)) continue;
            words_.push_back(word);
        }
    }
}

void CWordCheck::WriteEnded(uint64_t wordsRead, uint32_t tickMs) {
    wordsReadAtEnd_ = wordsRead;
    endTick_ = tickMs;
}

bool CWordCheck::Fresh(const params::CParameterPage& page, int readAddress) const {
    const auto found = page.image().find(readAddress);
    // An address counts as fresh only if the page's image has it and its read stamp is past the
    // words-read count stored by WriteEnded, so a reading from before the write ended does not
    // count.
    return found != page.image().end() && found->second.read > wordsReadAtEnd_;
}

bool CWordCheck::Observe(params::CParameterPage& page, uint32_t tickMs) {
    bool complete = true;
    // Settings is rebuilt on every call from the spans the page gives now.
    for (const Setting& setting : Settings(page)) {
        bool fresh = true;
        for (const PlannedWord* word : setting.words)
            fresh = fresh && Fresh(page, word->readAddress);
        complete = complete && fresh;
        // A clock is compared only once, at the first call that finds it fresh, so its elapsed
        // time is measured to when its words came back, not to a later call.
        if (fresh && setting.span.role == WordRole::Clock &&
            !clockMismatches_.contains(setting.span.first)) {
            clockMismatches_[setting.span.first] = Mismatch(page, setting, tickMs);
        }
    }
    return complete;
}

// The checked words by the setting they belong to, in the plan's order.
std::vector<CWordCheck::Setting> CWordCheck::Settings(const params::CParameterPage& page) const {
    std::vector<Setting> settings;
    std::map<int, size_t> byFirst;
    for (const PlannedWord& word : words_) {
        params::SettingSpan span = page.SettingAt(word.readAddress);
        // An address the page maps to no setting becomes a one-word setting of its own, for
        // example address 40 becomes "register 40" spanning only 40.
        if (span.first < 0)
            span = {"register " + std::to_string(word.readAddress), word.readAddress, 1, word.role};
        // byFirst maps a span's first register to its index in settings, so the words of one
        // multi-word setting share one entry and settings keep first-seen order.
        const auto [at, added] = byFirst.try_emplace(span.first, settings.size());
        if (added) settings.push_back({span, {}});
        // These are pointers into words_, which is filled only in the constructor.
        settings[at->second].words.push_back(&word);
    }
    return settings;
}

std::vector<std::string> CWordCheck::Mismatches(params::CParameterPage& page) const {
    std::vector<std::string> mismatches;
    for (const Setting& setting : Settings(page)) {
        const auto clock = clockMismatches_.find(setting.span.first);
        std::string mismatch =
            clock != clockMismatches_.end() ? clock->second : Mismatch(page, setting, endTick_);
        if (!mismatch.empty()) mismatches.push_back(std::move(mismatch));
    }
    return mismatches;
}

std::string CWordCheck::Mismatch(params::CParameterPage& page, const Setting& setting,
                                 uint32_t tickMs) const {
    // The setting's words as sent and as read, whole, so that its texts show whole values.
    std::vector<uint16_t> sent;
    std::vector<uint16_t> read;
    bool differs = false;
    // Every register of the span is walked, including ones the plan did not write, so the texts
    // show whole values; an unwritten register takes its read word as the word sent.
    for (int i = 0; i < setting.span.words; ++i) {
        const int address = setting.span.first + i;
        const std::optional<uint16_t> reads = page.Reported(address);
        const PlannedWord* planned = nullptr;
        for (const PlannedWord* word : setting.words) {
            if (word->readAddress == address) planned = word;
        }
        // A register with no reading is shown as 0.
        read.push_back(reads.value_or(0));
        sent.push_back(planned ? planned->word : reads.value_or(0));
        // The comparison is between an optional and a word, so an unreported planned register
        // counts as differing.
        differs = differs || (planned && reads != planned->word);
    }
    if (setting.span.role == WordRole::Clock) {
        const auto sentAt = SecondsOf(sent);
        const auto readAt = SecondsOf(read);
        // The subtraction is done on uint32_t, so the difference is taken modulo 2^32 before it is
        // truncated to seconds; for example, tickMs 12500 with endTick_ 4000 gives 8.
        const long long ran = (tickMs - endTick_) / 1000;
        differs =
            !sentAt || !readAt || std::llabs(*readAt - (*sentAt + ran)) > kClockToleranceSeconds;
    }
    // An empty text means the setting matched; Mismatches drops empty texts.
    if (!differs) return {};
    return setting.span.label + ": sent " + page.TextOfWords(setting.span.first, sent) +
           ", reads " + page.TextOfWords(setting.span.first, read);
}

}  // namespace pelorane::service
