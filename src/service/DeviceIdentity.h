#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::service {

// The inverter a settings file or a journal record belongs to, as its pages read it.
struct DeviceIdentity {
    std::string serialNumber;  // twelve digits
    std::string model;
    std::vector<std::string> firmware;  // "label: version" as the page shows them
    int protocolType = 0;
    base::ModelFamily family = base::ModelFamily::SinglePhase;
    bool operator==(const DeviceIdentity&) const = default;
};

// "single-phase" or "three-phase": the words a settings file and the journal use.
const char* FamilyName(base::ModelFamily family);

// The identity as an object of a settings file or journal line (members in a reader's
// order), and back; reading throws a
// std::exception when a member is missing, of another type, or names no model family.
nlohmann::ordered_json IdentityToJson(const DeviceIdentity& identity);
DeviceIdentity IdentityFromJson(const nlohmann::json& object);

}  // namespace pelorane::service
