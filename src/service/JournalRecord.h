#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    Verified,  // every written value read back as sent
    Mismatch,  // `mismatches` read back otherwise
    Stopped,   // a request went unanswered: `requestsSent` of `requestsPlanned` went out
    Saved,     // no write: the settings were saved to `note`
};

// One entry of the service journal: one write sequence (or one save) on one inverter.
struct JournalRecord {
    std::string time;  // local time, "YYYY-MM-DD HH:MM:SS"
    DeviceIdentity inverter;
    std::string page;
    std::vector<FieldChange> changes;
    std::vector<std::string> requestsSent;
    std::vector<std::string> requestsNotSent;
    WriteOutcome outcome = WriteOutcome::Verified;
    std::vector<std::string> mismatches;  // "field: sent X, reads Y"
    std::string note;  // the backup or settings file, or why there is none
    bool operator==(const JournalRecord&) const = default;

    // "verified", "mismatch: vacHigh, vacLow", "stopped after 3 of 11 requests", "saved".
    std::string OutcomeText() const;
};

nlohmann::ordered_json RecordToJson(const JournalRecord& record);
// Throws a std::exception for an object that is not a journal record.
JournalRecord RecordFromJson(const nlohmann::json& object);

}  // namespace pelorane::service
