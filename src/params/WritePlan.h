#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pelorane::params {

// What a word of a write is to the inverter.
enum class WordRole {
    Setting,   // a value the inverter keeps and reports back
    Identity,  // serial number or slave address: a setting, but never taken from a file
    Control,   // a key or code the request needs (write-enable word, protocol type): not a change
    Clock,     // the inverter's clock: it runs on after the write
};

// The setting a register the page reads belongs to: its label as a user reads it, its
// first register and number of words (in the read cycle's numbering), and what it is.
struct SettingSpan {
    std::string label;
    int first = -1;  // -1: the register belongs to no setting of the page
    int words = 1;
    WordRole role = WordRole::Setting;
};

// One register word of a request: where it is written, where the read cycle reports it
// (-1: nowhere), the word sent and the word the inverter reported last.
struct PlannedWord {
    int address = 0;
    int readAddress = -1;
    uint16_t word = 0;
    std::optional<uint16_t> reported;
    WordRole role = WordRole::Setting;
};

// One request as it goes out, with its text as a user reads it ("registers 40201-40218").
struct PlannedRequest {
    std::string text;
    std::vector<PlannedWord> words;
};

// A setting the plan changes, as a user reads it: its label and the values in display units.
struct SettingChange {
    std::string label;
    std::string before;  // "not read" when the inverter has not reported it
    std::string after;
    bool operator==(const SettingChange&) const = default;
};

// Everything a write or command will send, before anything is sent: the requests with
// the word of every register, and the settings it changes. Verdicts are made on words;
// labels and texts are for people.
struct WritePlan {
    std::string action;  // "Set all pars", "Clock Set", "GFCI Function on", "Clear kWh"
    std::vector<PlannedRequest> requests;
    std::vector<SettingChange> changes;
    // A command (clear energy, self-test) goes out even though it changes no setting.
    bool command = false;
    // It cannot be undone: the user is asked with "Cancel" as the default.
    bool irreversible = false;
    // What a command affects, for the question and the journal ("Today(kWh) 5.8, ...").
    std::string note;

    // Something would go out that is worth sending.
    bool sendsSomething() const { return command || !changes.empty(); }
    std::vector<std::string> RequestTexts() const;
};

// What a control or a set of wanted words would send; no plan when it is refused (`refusal`
// says why) or the control sends nothing (both empty).
struct PlanResult {
    std::optional<WritePlan> plan;
    std::string refusal;
};

inline constexpr const char* kSelfTestNote = "The inverter leaves the grid for its self-test.";

// "Vac high-voltage(V): 250.0 -> 260.0" lines of a plan's changes.
std::vector<std::string> ChangeLines(const WritePlan& plan);

}  // namespace pelorane::params
