#pragma once

#include "app/ProgramOptions.h"
#include "link/ModelFamily.h"

namespace pelorane::shell {

// Runs the monitor with its windows until the main window closes or SIGTERM, SIGINT, SIGHUP
// or SIGQUIT arrives; either way the samples the history file lacks are written first.
// Returns the exit status.
int RunQtProgram(link::ModelFamily family, const app::ProgramOptions& options, int& argc,
                 char** argv);

}  // namespace pelorane::shell
