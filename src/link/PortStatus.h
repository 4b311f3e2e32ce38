#pragma once

#include <string>

namespace pelorane::link {

// Outcome of one call on a port: either fine, or the failed operation with its errno.
class PortStatus {
public:
    static PortStatus Ok() { return PortStatus(); }
    static PortStatus Failed(std::string operation, int errorCode) {
        return PortStatus(std::move(operation), errorCode);
    }

    bool ok() const { return operation_.empty(); }
    // The operation's name as shown in the port error box, for example "SetCommState()".
    const std::string& operation() const { return operation_; }
    int errorCode() const { return errorCode_; }

private:
    PortStatus() = default;
    PortStatus(std::string operation, int errorCode)
        : operation_(std::move(operation)), errorCode_(errorCode) {}

    std::string operation_;
    int errorCode_ = 0;
};

}  // namespace pelorane::link
