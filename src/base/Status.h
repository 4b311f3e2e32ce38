#pragma once

#include <string>
#include <utility>

namespace pelorane::base {

// Outcome of a workbook operation: fine, or a message a user can read as it is.
class Status {
public:
    static Status Ok() { return Status(); }
    static Status Error(std::string message) { return Status(std::move(message)); }

    bool ok() const { return !failed_; }
    const std::string& message() const { return message_; }

private:
    Status() = default;
    explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}

    std::string message_;
    bool failed_ = false;
};

}  // namespace pelorane::base
