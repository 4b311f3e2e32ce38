#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/MessageId.h"

namespace pelorane::base {

// A number as an argument: a language that writes numbers at their field's precision
// shows `decimals` digits after the point (-1: as many as the value needs).
struct MessageNumber {
    double value;
    int decimals = -1;
};
using MessageArgument = std::variant<std::string, MessageNumber>;

// A text as the core emits it: which message, with what in its places %1, %2, ...; the
// catalogue of the user's language renders it.
struct Message {
    MessageId id;
    std::vector<MessageArgument> arguments;
};

}  // namespace pelorane::base
