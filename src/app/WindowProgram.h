#pragma once

#include <string>

#include "app/ProgramSetup.h"

namespace pelorane::app {

// Runs the monitor with its windows; `program` names the build in lines on the terminal.
// Returns the exit status.
int RunWindowProgram(CProgramSetup& setup, const std::string& program, int& argc, char** argv);

}  // namespace pelorane::app
