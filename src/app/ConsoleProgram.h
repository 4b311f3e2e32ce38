#pragma once

#include "app/ProgramOptions.h"
#include "link/ModelFamily.h"

namespace pelorane::app {

// Runs the monitor with the console front end until SIGINT or SIGTERM; returns the exit
// status.
int RunConsoleProgram(link::ModelFamily family, const ProgramOptions& options);

}  // namespace pelorane::app
