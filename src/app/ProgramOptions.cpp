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
        } else if (argument == "--set" || argument == "--standard") {
            if (i + 1 == arguments.size()) {
                options.error = argument == "--set" ? "--set needs FIELD=VALUE" : "--standard needs a name";
                return options;
            }
            const std::string& value = arguments[++i];
            const size_t equals = value.find('=');
            if (argument == "--standard") {
                options.standard = value;
            } else if (equals == std::string::npos || equals == 0) {
                options.error = "--set needs FIELD=VALUE, not " + value;
                return options;
            } else {
                options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
            }
            options.readParams = true;
            options.headless = true;
        } else if (argument == "--set-clock") {
            options.setClock = true;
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
    if (options.setClock && (!options.standard.empty() || !options.settings.empty())) {
        options.error = "--set-clock writes only the clock: use it without --set and --standard";
    }
    return options;
}

std::string ProgramOptions::Usage(const std::string& program) {
    return "Usage: " + program + R"( [--headless] [--simulate] [--port PATH]...
       [--read-params [--standard NAME] [--set FIELD=VALUE]... | --set-clock]

Finds a photovoltaic inverter on the serial ports and monitors it.

  --headless     run without windows: print the detection lines, every change of the
                 connection and one line per monitoring cycle
  --simulate     start a built-in inverter simulator on a pseudo-terminal and add it to
                 the ports to search (for trying the program without an inverter)
  --port PATH    also search this serial device (repeatable); the environment variable
                 PELORANE_PORTS adds colon-separated paths the same way
  --read-params  without windows: find the inverter, read its parameter pages once (each
                 page's whole cycle, in tab order), print every value as "label: value"
                 and end; the exit status is 0 when every page was read
  --standard NAME
  --set FIELD=VALUE
                 with --read-params (implied): after the first read, choose the grid
                 standard, then type each value into its editor (FIELD is the editor's
                 field name such as vacHigh, or its label; --set is repeatable) on the
                 grid settings page, press its write button ("Set all pars", "Set All
                 Pars"), read the page once more and print it; the exit status is not 0
                 when a value is refused (nothing is sent then), the write does not end,
                 or a written value does not read back
  --set-clock    with --read-params (implied), three-phase builds: set the inverter's
                 clock to this PC's local time, read the page once more and print it
  --help         show this text
)";
}

}  // namespace pelorane::app
