#pragma once

#include <string>

namespace pelorane::sim {

// A pseudo-terminal whose master the simulator serves; programs open the slave device as
// they would a serial port. The simulator keeps the slave open itself, so the line stays
// up while a program closes and reopens it.
class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // False with a message in error() when the system has no pseudo-terminal to give.
    bool Open();
    // A stable name for the slave device. An existing symbolic link at the path is
    // replaced; any other file there is left alone and the call fails.
    bool MakeLink(const std::string& path);

    int masterDescriptor() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& what);

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::string error_;
};

}  // namespace pelorane::sim
