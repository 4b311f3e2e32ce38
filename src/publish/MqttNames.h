#pragma once

#include <string>

namespace pelorane::publish {

// The MQTT protocol's rules for names a user chooses, checked when the options are read so
// that a name the broker or the library would refuse is said at once, not found out from
// messages that never arrive.

// Why `prefix` (as --mqtt-prefix or the saved settings give it) cannot begin a topic of
// this program; empty when it can. A topic is at most 65535 bytes of UTF-8 without NUL;
// a published one holds no wildcard ('+', '#'), and one beginning with '$' is the broker's.
std::string TopicPrefixProblem(const std::string& prefix);

// Why `clientId` cannot name a client to a broker; empty when it can.
std::string ClientIdProblem(const std::string& clientId);

}  // namespace pelorane::publish
