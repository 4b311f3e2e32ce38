#pragma once

#include <string>

#include "app/ProgramOptions.h"
#include "base/ModelFamily.h"

namespace pelorane::app {

// What a parameter job asks that can be refused before any port is searched, so that a
// mistake costs no wait for an inverter: no place for the backup and the journal, a write
// whose backup folder cannot be made or written to, a settings file that cannot be read or
// is of the other model family, a file to save into a folder that is not there. Returns
// the message to show, empty when the search may start. `dataFolder` is the program's data
// folder, empty when none is known.
std::string SearchRefusal(const ProgramOptions& options, base::ModelFamily family,
                          const std::string& dataFolder);

}  // namespace pelorane::app
