/*
 * Names the write outcomes, renders a record's outcome as a short sentence, and converts journal
 * records to and from JSON objects. One table of outcome names serves both directions, so the name
 * RecordToJson writes is the name RecordFromJson looks up. A new outcome needs a row in that table
 * and a case in OutcomeText. The id and action members are left out when empty and read back as
 * empty when absent.
 */
#include "service/JournalRecord.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace pelorane::service {
namespace {

using nlohmann::json;

// Nine rows, one for each WriteOutcome value; the array size has to grow with the enum.
constexpr std::array<std::pair<WriteOutcome, const char*>, 9> kOutcomeNames{{
    {WriteOutcome::Verified, "verified"},
    {WriteOutcome::Mismatch, "mismatch"},
    {WriteOutcome::Stopped, "stopped"},
    {WriteOutcome::Saved, "saved"},
    {WriteOutcome::Refused, "refused"},
    {WriteOutcome::Interrupted, "interrupted"},
    {WriteOutcome::Done, "done"},
    {WriteOutcome::Intent, "intent"},
    {WriteOutcome::Progress, "progress"},
}};

const char* OutcomeName(WriteOutcome outcome) {
    for (const auto& [value, name] : kOutcomeNames) {
        if (value == outcome) return name;
    }
    // Not reached for a listed outcome; an empty name would throw in OutcomeNamed when read back.
    return "";
}

WriteOutcome OutcomeNamed(const std::string& name) {
    for (const auto& [value, known] : kOutcomeNames) {
        if (name == known) return value;
    }
    // One unknown outcome word makes the whole record unreadable.
    throw std::runtime_error("unknown outcome " + name);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    // The separator goes only between parts: {"a","b"} gives "a; b", and an empty list gives an
    // empty string.
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

std::string AfterRequest(const JournalRecord& record) {
    // The sent count is the request reached, and the total adds the unsent ones, so 3 sent and 8
    // not sent give "after request 3 of 11".
    return "after request " + std::to_string(record.requestsSent.size()) + " of " +
           std::to_string(record.requestsSent.size() + record.requestsNotSent.size());
}

}  // namespace

std::string JournalRecord::OutcomeText() const {
    switch (outcome) {
        case WriteOutcome::Verified:
            return "written and checked";
        case WriteOutcome::Mismatch:
            // Exactly one mismatch takes the singular "1 setting did not take"; any other count
            // takes "settings".
            return std::to_string(mismatches.size()) +
                   (mismatches.size() == 1 ? " setting did not take: "
                                           : " settings did not take: ") +
                   Joined(mismatches);
        case WriteOutcome::Refused:
            return "refused by the inverter: " + Joined(mismatches);
        case WriteOutcome::Stopped:
            return "stopped " + AfterRequest(*this);
        case WriteOutcome::Interrupted:
            return "interrupted " + AfterRequest(*this);
        case WriteOutcome::Done:
            return "sent and answered";
        case WriteOutcome::Intent:
        // Both unfinished steps read as running; folding the journal turns a leftover one into
        // Interrupted.
        case WriteOutcome::Progress:
            return "running";
        case WriteOutcome::Saved:
            return "saved";
    }
    return {};
}

nlohmann::ordered_json RecordToJson(const JournalRecord& record) {
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const FieldChange& c : record.changes) {
        changes.push_back(
            {{"field", c.field}, {"label", c.label}, {"before", c.before}, {"after", c.after}});
    }
    // time goes first, and the other members follow in insertion order because the object is
    // ordered.
    nlohmann::ordered_json object = {{"time", record.time}};
    if (!record.id.empty()) object["id"] = record.id;
    object["inverter"] = IdentityToJson(record.inverter);
    object["page"] = record.page;
    if (!record.action.empty()) object["action"] = record.action;
    object["changes"] = changes;
    object["requestsSent"] = record.requestsSent;
    object["requestsNotSent"] = record.requestsNotSent;
    object["outcome"] = OutcomeName(record.outcome);
    object["mismatches"] = record.mismatches;
    object["note"] = record.note;
    return object;
}

JournalRecord RecordFromJson(const json& object) {
    JournalRecord record;
    record.time = object.at("time").get<std::string>();
    // value() falls back to the default only when the key is missing; an id of another type still
    // throws.
    record.id = object.value("id", "");
    record.inverter = IdentityFromJson(object.at("inverter"));
    record.page = object.at("page").get<std::string>();
    record.action = object.value("action", "");
    // at() throws when changes is missing, and each entry needs all four string members.
    for (const json& c : object.at("changes")) {
        record.changes.push_back(
            {c.at("field").get<std::string>(), c.at("label").get<std::string>(),
             c.at("before").get<std::string>(), c.at("after").get<std::string>()});
    }
    record.requestsSent = object.at("requestsSent").get<std::vector<std::string>>();
    record.requestsNotSent = object.at("requestsNotSent").get<std::vector<std::string>>();
    record.outcome = OutcomeNamed(object.at("outcome").get<std::string>());
    record.mismatches = object.at("mismatches").get<std::vector<std::string>>();
    record.note = object.at("note").get<std::string>();
    return record;
}

}  // namespace pelorane::service
