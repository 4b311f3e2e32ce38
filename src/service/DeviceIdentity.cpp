/*
 * Converts a device identity to and from a JSON object, writing the model family as a word;
 * reading checks each member and rejects a family word it does not know.
 */
#include "service/DeviceIdentity.h"

#include <stdexcept>

#include "base/JsonText.h"

namespace pelorane::service {

const char* FamilyName(base::ModelFamily family) {
    // Any value other than ThreePhase is named single-phase.
    return family == base::ModelFamily::ThreePhase ? "three-phase" : "single-phase";
}

nlohmann::ordered_json IdentityToJson(const DeviceIdentity& identity) {
    return {{"serialNumber", identity.serialNumber},
            {"model", identity.model},
            {"firmware", identity.firmware},
            {"protocolType", identity.protocolType},
            {"family", FamilyName(identity.family)}};
}

DeviceIdentity IdentityFromJson(const nlohmann::json& object) {
    DeviceIdentity identity;
    identity.serialNumber = object.at("serialNumber").get<std::string>();
    identity.model = object.at("model").get<std::string>();
    identity.firmware = object.at("firmware").get<std::vector<std::string>>();
    identity.protocolType = base::WholeNumber(object.at("protocolType"), 0, 2, "the protocol type");
    // The struct already defaults to SinglePhase, so that word needs no assignment, and only a
    // third word throws.
    const std::string family = object.at("family").get<std::string>();
    if (family == FamilyName(base::ModelFamily::ThreePhase)) {
        identity.family = base::ModelFamily::ThreePhase;
    } else if (family != FamilyName(base::ModelFamily::SinglePhase)) {
        throw std::runtime_error("unknown model family " + family);
    }
    return identity;
}

}  // namespace pelorane::service
