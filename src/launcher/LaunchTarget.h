#pragma once

#include <string>
#include <vector>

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

// The build tree a launcher was compiled in: its top folder and the folder in it that holds
// the Pelorane builds. Empty for none.
struct BuildTree {
    std::string root;
    std::string programs;
};

// This launcher's own build tree.
BuildTree CompiledBuildTree();

// Where the builds are looked for, in order: the launcher's folder, then, for a launcher
// run from inside its build tree (where the builds do not sit beside it), the tree's
// folder of builds. An installed launcher looks in its own folder only.
std::vector<std::string> BuildFolders(const std::string& launcherFolder, const BuildTree& tree);

// The build for a family choice in the first of those folders that holds it; empty when
// none does or no build serves the choice.
std::string FindBuild(const std::vector<std::string>& folders, int familyIndex);

}  // namespace pelorane::launcher
