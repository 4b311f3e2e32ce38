#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/DeviceIdentity.h"

namespace pelorane::service {

struct FieldChange {
    std::string field;
    std::string label;
    std::string before;  // what the inverter reported before the write
    std::string after;   // what was sent
    bool operator==(const FieldChange&) const = default;
};

enum class WriteOutcome {
    Verified,     // every word written reads back as sent
    Mismatch,     // `mismatches` name the settings that read back otherwise
    Stopped,      // a request went unanswered: `requestsSent` went out, `requestsNotSent` did not
    Saved,        // no write: the settings were saved to `note`
    Refused,      // the inverter answered a request with an exception (`mismatches` say which)
    Interrupted,  // the program was stopped during the write
    Done,         // a command went out and was answered; the inverter reports no result
    Intent,       // written before the first request: the write is going out
    Progress,     // `requestsSent` have been answered so far
};

// One entry of the service journal: one write or command (or one save) on one inverter.
// A write is journalled in steps sharing its `id`: the intent before the first request,
// progress as requests are answered, then its outcome; reading the journal folds them.
struct JournalRecord {
    std::string time;  // local time, "YYYY-MM-DD HH:MM:SS"
    std::string id;    // empty in records of one step
    DeviceIdentity inverter;
    std::string page;
    std::string action;  // "Set all pars", "Clear kWh", ...
    std::vector<FieldChange> changes;
    std::vector<std::string> requestsSent;
    std::vector<std::string> requestsNotSent;
    WriteOutcome outcome = WriteOutcome::Verified;
    std::vector<std::string> mismatches;  // "Vac high-voltage(V): sent 260.0, reads 250.0"
    std::string note;                     // the backup or settings file, or why there is none
    bool operator==(const JournalRecord&) const = default;

    // "written and checked", "1 setting did not take: ...", "stopped after request 3 of 11"...
    std::string OutcomeText() const;
};

nlohmann::ordered_json RecordToJson(const JournalRecord& record);
// Throws a std::exception for an object that is not a journal record.
JournalRecord RecordFromJson(const nlohmann::json& object);

}  // namespace pelorane::service
