#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pelorane::app {

// The command line of the Pelorane programs.
struct ProgramOptions {
    bool headless = false;
    bool simulate = false;
    bool help = false;
    bool readParams = false;  // read the parameter page once, print it and end (no windows)
    // Changes to write to the parameter page before it is read again (imply readParams).
    std::string standard;
    std::vector<std::pair<std::string, std::string>> settings;  // field or label, value
    bool setClock = false;  // set the inverter's clock to the local time (implies readParams)
    std::vector<std::string> ports;
    std::string error;  // set when the command line cannot be used

    static ProgramOptions Parse(const std::vector<std::string>& arguments);
    static std::string Usage(const std::string& program);
};

}  // namespace pelorane::app
