#pragma once

#include "app/ProgramOptions.h"
#include "link/ModelFamily.h"

namespace pelorane::app {

// Runs the monitor with the console front end until SIGTERM, SIGINT, SIGHUP or SIGQUIT, then
// writes the samples the history file lacks; returns the exit status. A closed standard
// output does not stop it.
int RunConsoleProgram(link::ModelFamily family, const ProgramOptions& options);

}  // namespace pelorane::app
