/*
 * Flattens a write plan into display text: the text of each planned request in order, and one line
 * per setting change.
 */
#include "params/WritePlan.h"

namespace pelorane::params {

std::vector<std::string> WritePlan::RequestTexts() const {
    std::vector<std::string> texts;
    for (const PlannedRequest& request : requests) texts.push_back(request.text);
    return texts;
}

std::vector<std::string> ChangeLines(const WritePlan& plan) {
    std::vector<std::string> lines;
    for (const SettingChange& change : plan.changes) {
        // Each line reads label, colon, old value, arrow, new value, for example "Power limit: 100
        // -> 80".
        lines.push_back(change.label + ": " + change.before + " -> " + change.after);
    }
    return lines;
}

}  // namespace pelorane::params
