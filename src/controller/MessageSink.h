#pragma once

#include <string>

namespace pelorane::controller {

// Message boxes with an OK button. Called on the user interface thread only.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
};

}  // namespace pelorane::controller
