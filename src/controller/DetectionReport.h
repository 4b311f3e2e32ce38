#pragma once

#include <string>

namespace pelorane::controller {

// The outcome of each port in the detection list, and at the end of a search that found
// nothing one sentence with what to do. Poll thread only, except Found.
class CDetectionReport {
public:
    // A new search.
    void Clear();
    // The line for a port that could not be opened; errorCode is the system's errno.
    std::string OpenFailed(const std::string& portName, int errorCode);
    std::string NoAnswer(const std::string& portName);
    static std::string Found(const std::string& portName, int protocolType, int address);
    // What to do when no port had an inverter, from the worst outcome seen.
    std::string Advice() const;

private:
    int noAnswer_ = 0;
    int missing_ = 0;
    int busy_ = 0;
    int denied_ = 0;
    int failed_ = 0;
};

}  // namespace pelorane::controller
