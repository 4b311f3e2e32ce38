#pragma once

#include <string>

namespace pelorane::app {

// Where history files go: "hisdata" beside the program when that folder can be written,
// otherwise $XDG_DATA_HOME/pelorane/hisdata (~/.local/share/pelorane/hisdata).
std::string HistoryFolder();

// The folder of the running program file.
std::string ProgramFolder();

}  // namespace pelorane::app
