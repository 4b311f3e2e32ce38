#include "app/ProgramOptions.h"

namespace pelorane::app {

ProgramOptions ProgramOptions::Parse(const std::vector<std::string>& arguments) {
    ProgramOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--simulate") {
            options.simulate = true;
        } else if (argument == "--read-params") {
            options.readParams = true;
            options.headless = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--port") {
            if (i + 1 == arguments.size()) {
                options.error = "--port needs the path of a serial device";
                return options;
            }
            options.ports.push_back(arguments[++i]);
        } else if (argument.rfind("--port=", 0) == 0 && argument.size() > 7) {
            options.ports.push_back(argument.substr(7));
        } else {
            options.error = "unknown option: " + argument;
            return options;
        }
    }
    return options;
}

std::string ProgramOptions::Usage(const std::string& program) {
    return "Usage: " + program + R"( [--headless] [--simulate] [--port PATH]... [--read-params]

Finds a photovoltaic inverter on the serial ports and monitors it.

  --headless     run without windows: print the detection lines, every change of the
                 connection and one line per monitoring cycle
  --simulate     start a built-in inverter simulator on a pseudo-terminal and add it to
                 the ports to search (for trying the program without an inverter)
  --port PATH    also search this serial device (repeatable); the environment variable
                 PELORANE_PORTS adds colon-separated paths the same way
  --read-params  without windows: find the inverter, read its parameter page once, print
                 every value as "label: value" and end; the exit status is 0 when the whole
                 page was read (single-phase builds)
  --help         show this text
)";
}

}  // namespace pelorane::app
