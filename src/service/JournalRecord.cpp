#include "service/JournalRecord.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace pelorane::service {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<WriteOutcome, const char*>, 4> kOutcomeNames{{
    {WriteOutcome::Verified, "verified"},
    {WriteOutcome::Mismatch, "mismatch"},
    {WriteOutcome::Stopped, "stopped"},
    {WriteOutcome::Saved, "saved"},
}};

const char* OutcomeName(WriteOutcome outcome) {
    for (const auto& [value, name] : kOutcomeNames) {
        if (value == outcome) return name;
    }
    return "";
}

WriteOutcome OutcomeNamed(const std::string& name) {
    for (const auto& [value, known] : kOutcomeNames) {
        if (name == known) return value;
    }
    throw std::runtime_error("unknown outcome " + name);
}

}  // namespace

std::string JournalRecord::OutcomeText() const {
    switch (outcome) {
        case WriteOutcome::Mismatch: {
            std::string text = "mismatch:";
            for (size_t i = 0; i < mismatches.size(); ++i) text += (i == 0 ? " " : ", ") + mismatches[i];
            return text;
        }
        case WriteOutcome::Stopped:
            return "stopped after " + std::to_string(requestsSent.size()) + " of " +
                   std::to_string(requestsSent.size() + requestsNotSent.size()) + " requests";
        default:
            return OutcomeName(outcome);
    }
}

nlohmann::ordered_json RecordToJson(const JournalRecord& record) {
    nlohmann::ordered_json changes = nlohmann::ordered_json::array();
    for (const FieldChange& c : record.changes) {
        changes.push_back({{"field", c.field}, {"label", c.label}, {"before", c.before}, {"after", c.after}});
    }
    return {{"time", record.time},
            {"inverter", IdentityToJson(record.inverter)},
            {"page", record.page},
            {"changes", changes},
            {"requestsSent", record.requestsSent},
            {"requestsNotSent", record.requestsNotSent},
            {"outcome", OutcomeName(record.outcome)},
            {"mismatches", record.mismatches},
            {"note", record.note}};
}

JournalRecord RecordFromJson(const json& object) {
    JournalRecord record;
    record.time = object.at("time").get<std::string>();
    record.inverter = IdentityFromJson(object.at("inverter"));
    record.page = object.at("page").get<std::string>();
    for (const json& c : object.at("changes")) {
        record.changes.push_back({c.at("field").get<std::string>(), c.at("label").get<std::string>(),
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
