#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "publish/PublisherSettings.h"

namespace pelorane::app {

using publish::MqttOptions;

// The command line of the Pelorane programs.
struct ProgramOptions {
    bool headless = false;
    bool simulate = false;
    // The simulated inverter's day: the minute it starts at (the local time when not
    // given) and simulated seconds per second.
    std::optional<int> simStartMinute;
    std::optional<double> simSpeed;
    bool help = false;
    bool readParams = false;  // read the parameter page once, print it and end (no windows)
    // Changes to write to the parameter page before it is read again (imply readParams).
    std::string standard;
    std::vector<std::pair<std::string, std::string>> settings;  // field or label, value
    bool setClock = false;  // set the inverter's clock to the local time (implies readParams)
    // A settings file written from the page, or loaded into it and written (imply readParams).
    std::string saveParams;
    std::string loadParams;
    std::vector<std::pair<std::string, bool>> switches;  // --set-switch NAME=on|off
    bool clearEnergy = false;
    bool selfTest = false;
    bool withoutBackup = false;   // write even when the settings as read cannot be backed up
    bool withoutJournal = false;  // write even when the service journal cannot take the record
    bool yes = false;             // commands that cannot be undone may go
    bool force = false;           // a settings file of another inverter may be loaded
    std::vector<std::string> ports;
    MqttOptions mqtt;
    std::string error;  // set when the command line cannot be used

    static ProgramOptions Parse(const std::vector<std::string>& arguments);
    static std::string Usage(const std::string& program);

private:
    // An --mqtt... option with its value at arguments[i]; false when it is none of them.
    bool ParseMqtt(const std::vector<std::string>& arguments, size_t& i);
    // --save-params or --load-params with its file; false when it is neither.
    bool ParseSettingsFile(const std::vector<std::string>& arguments, size_t& i);
    // --set-switch, --clear-energy, --self-test and the flags that go with writes; false when
    // the argument is none of them.
    bool ParseServiceOption(const std::vector<std::string>& arguments, size_t& i);
    // --sim-start or --sim-speed with its value; false when it is neither.
    bool ParseSimulatorDay(const std::vector<std::string>& arguments, size_t& i);
    // Options that cannot go together.
    void CheckParameterJobs();
};

}  // namespace pelorane::app
