#pragma once

#include <string>

namespace pelorane::launcher {

// The family choices of the launcher, by their position in its radio group.
enum FamilyIndex : int {
    kLegacySinglePhase = 0,  // firmware 5.04 and earlier; offered hidden
    kSinglePhase = 1,
    kThreePhase = 2,
    kDigitalSinglePhase = 3,  // offered hidden; no build serves it
};

// The executable file name of the Pelorane build for a family choice, with the platform's
// own suffix; empty for a choice that no build serves.
std::string BuildProgramName(int familyIndex);

// The full path of that build inside the launcher's folder; empty when no build serves the
// choice.
std::string LaunchTarget(const std::string& launcherFolder, int familyIndex);

}  // namespace pelorane::launcher
