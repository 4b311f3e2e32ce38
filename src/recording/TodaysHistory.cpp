/*
 * Restores an inverter's day after a restart. FilesOf lists that day's history files for the
 * serial number in the order they were started. Read parses each file in the store's model family,
 * drops rows dated on other days or after now, and merges the samples by time. Fill appends them
 * to the store with ticks counted back from the present. Restore runs these steps only for an
 * empty store and gathers one message for the files that were left out.
 */
#include "recording/TodaysHistory.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <numeric>
#include <optional>
#include <utility>

#include "recording/HistoryFileReader.h"
#include "store/TestResult.h"

namespace pelorane::recording {
namespace {

// "<serial>,<rated>,YYYY-MM-DD HH-MM[ (n)].xls": the start minute and the number that a
// second series of the same minute got, which order the files; none for another name.
std::optional<std::pair<std::string, long>> StartOf(const std::string& name,
                                                    const std::string& serialText,
                                                    const std::string& day) {
    const std::string suffix = ".xls";
    if (name.size() < suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const std::string stem = name.substr(0, name.size() - suffix.size());
    if (stem.rfind(serialText + ",", 0) != 0) return std::nullopt;
    size_t at = serialText.size() + 1;
    const size_t ratedEnd = stem.find(',', at);
    if (ratedEnd == std::string::npos || ratedEnd == at) return std::nullopt;
    at = ratedEnd + 1;
    if (stem.compare(at, day.size() + 1, day + " ") != 0) return std::nullopt;
    at += day.size() + 1;
    // The minute is taken as five characters, and only its length and the dash are checked.
    // Sorting compares it as text, so "09-05" comes before "10-00".
    const std::string minute = stem.substr(at, 5);
    if (minute.size() != 5 || minute[2] != '-') return std::nullopt;
    const std::string rest = stem.substr(at + 5);
    // A name with no " (n)" counts as 1, so a second series of the same minute, " (2)", sorts
    // after it.
    if (rest.empty()) return std::make_pair(minute, 1L);
    if (rest.size() < 4 || rest.rfind(" (", 0) != 0 || rest.back() != ')') return std::nullopt;
    // The digits between " (" and ")": " (12)" has size 5, so substr(2, 2) gives "12".
    const std::string number = rest.substr(2, rest.size() - 3);
    long value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number no series ever got (too long for a long, a sign) makes the name foreign.
    if (error != std::errc() || end != number.data() + number.size() || value < 0)
        return std::nullopt;
    return std::make_pair(minute, value);
}

base::ModelFamily OtherFamily(base::ModelFamily family) {
    return family == base::ModelFamily::SinglePhase ? base::ModelFamily::ThreePhase
                                                    : base::ModelFamily::SinglePhase;
}

// The local calendar day as "YYYY-MM-DD": ten characters and the terminator fit the 16-byte
// buffer.
std::string DayText(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

std::vector<std::string> CTodaysHistory::FilesOf(const std::string& folder,
                                                 const std::string& serialText, std::time_t now) {
    const std::string day = DayText(now);
    // Each entry is ((minute, number), path). Sorting the pairs orders by minute, then number,
    // then path.
    std::vector<std::pair<std::pair<std::string, long>, std::string>> found;
    std::error_code error;
    // With an error code, a missing or unreadable folder yields no files instead of throwing. Any
    // error ends the scan, including one set by is_regular_file below, because the loop tests the
    // same code.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = it->path().filename().string();
        if (const auto start = StartOf(name, serialText, day)) {
            found.emplace_back(*start, it->path().string());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& file : found) paths.push_back(std::move(file.second));
    return paths;
}

RestoredDay CTodaysHistory::Read(const std::string& folder, const std::string& serialText,
                                 base::ModelFamily family, std::time_t now) {
    RestoredDay day;
    std::vector<std::pair<std::time_t, store::SampleValues>> samples;
    int otherBuild = 0;
    const std::string today = DayText(now);
    for (const std::string& path : FilesOf(folder, serialText, now)) {
        HistoryFileContents contents;
        // A file that fails in the store's family is tried in the other family. It is counted only
        // when it reads there; otherwise the first read's message is kept.
        const base::Status status = CHistoryFileReader::Read(path, family, contents);
        if (!status.ok()) {
            // The other family's build, started first on this inverter, wrote files in its own
            // layout: nothing is wrong with them, so they are counted, not listed one by one.
            if (CHistoryFileReader::Read(path, OtherFamily(family), contents).ok()) {
                ++otherBuild;
            } else {
                day.skipped.push_back(status.message());
            }
            continue;
        }
        if (contents.serialText != serialText) {
            day.skipped.push_back(path + " holds the history of inverter " + contents.serialText +
                                  ", not of " + serialText + ".");
            continue;
        }
        size_t otherDay = 0;
        size_t taken = 0;
        for (size_t i = 0; i < contents.times.size(); ++i) {
            const std::time_t time = contents.times[i];
            // Rows of another day are counted for a message. Rows after now are dropped silently.
            if (DayText(time) != today) {
                ++otherDay;
            } else if (time <= now) {
                samples.emplace_back(time, contents.samples[i]);
                ++taken;
            }
        }
        if (otherDay > 0) {
            day.skipped.push_back(path + ": " + std::to_string(otherDay) + " row" +
                                  (otherDay == 1 ? " is" : "s are") + " dated on another day.");
        }
        // Each file that was read overwrites these, so the last file read in start order decides.
        // A single row of another day or after now leaves continuedFile empty and continuedRows 0.
        const bool whole = taken == contents.times.size();
        day.continuedFile = whole ? std::filesystem::path(path).stem().string() : std::string();
        day.continuedRows = whole ? taken : 0;
    }
    if (otherBuild > 0) {
        day.skipped.push_back(
            std::to_string(otherBuild) + " history file" + (otherBuild == 1 ? "" : "s") +
            " of this inverter from the " +
            (family == base::ModelFamily::SinglePhase ? "three-phase" : "single-phase") +
            " build " + (otherBuild == 1 ? "is" : "are") + " left out.");
    }
    // The sort is stable, so equal times keep file order. The duplicate check below then keeps the
    // sample from the earliest started file and drops its copies written again in later files.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [time, values] : samples) {
        if (!day.times.empty() && time == day.times.back()) continue;
        day.times.push_back(time);
        day.samples.push_back(values);
    }
    return day;
}

void CTodaysHistory::Fill(store::CTestResult& store, const RestoredDay& day, std::time_t now,
                          uint32_t nowTick) {
    for (size_t i = 0; i < day.times.size(); ++i) {
        // Seconds back times 1000: a sample 90 s before now gives 90000, so its tick is nowTick −
        // 90000. The uint32_t subtraction wraps modulo 2^32 when nowTick is smaller.
        const auto msBack = static_cast<uint32_t>((now - day.times[i]) * 1000);
        store.AppendSample(nowTick - msBack, day.samples[i]);
    }
}

RestoreOutcome CTodaysHistory::Restore(store::CTestResult& store, const std::string& folder,
                                       const std::string& serialText, const base::Clock& clock) {
    RestoreOutcome outcome;
    // A store that already holds samples gets an empty outcome: no first sample and no message.
    if (!store.sampleTicks().empty()) return outcome;
    std::tm local = clock.LocalTime();
    // mktime turns the clock's local time into the time_t that the file rows are compared against.
    const std::time_t now = std::mktime(&local);
    const RestoredDay day = Read(folder, serialText, store.family(), now);
    if (!day.skipped.empty()) {
        outcome.skipped =
            "Part of today's history could not be read back and is missing from the curve:";
        for (const std::string& message : day.skipped) outcome.skipped += "\n" + message;
    }
    // Messages about skipped files are returned even when no sample came back.
    if (day.times.empty()) return outcome;
    Fill(store, day, now, clock.TickMs());
    outcome.firstSample = day.times.front();
    outcome.continuedFile = day.continuedFile;
    outcome.continuedRows = day.continuedRows;
    return outcome;
}

}  // namespace pelorane::recording
