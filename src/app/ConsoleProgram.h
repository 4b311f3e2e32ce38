#pragma once

#include "app/ProgramSetup.h"

namespace pelorane::app {

// Runs the monitor with the console front end until SIGTERM, SIGINT, SIGHUP or SIGQUIT, then
// writes the samples the history file lacks; returns the exit status. A closed standard
// output does not stop it.
int RunConsoleProgram(CProgramSetup& setup);

}  // namespace pelorane::app
