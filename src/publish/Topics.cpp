/*
 * Builds one inverter's topic prefix and makes a serial number usable inside topics.
 */
#include "publish/Topics.h"

namespace pelorane::publish {

Topics Topics::For(const std::string& configured, const std::string& serialNumber) {
    std::string prefix =
        configured.empty() ? "pelorane/" + TopicSafe(serialNumber) + "/" : configured;
    // A configured "home/solar" becomes "home/solar/". The default is never empty, so back()
    // always has a character.
    if (prefix.back() != '/') prefix += '/';
    return {prefix};
}

std::string TopicSafe(const std::string& text) {
    // An empty serial number becomes "unknown", and "AB 12.3" becomes "AB_12_3". Each byte of a
    // non-ASCII character becomes its own '_'.
    std::string safe = text.empty() ? "unknown" : text;
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) c = '_';
    }
    return safe;
}

}  // namespace pelorane::publish
