/*
 * Maps a family choice to a build's executable name and path, and looks for that build in a list
 * of folders. BuildFolders orders the folders from where the launcher runs and the build tree
 * fixed at compile time; FindBuild returns the first existing regular file.
 */
#include "launcher/LaunchTarget.h"

#include <filesystem>

namespace pelorane::launcher {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// So the single-phase choice is Pelorane-sp2.exe on Windows and Pelorane-sp2 elsewhere.
constexpr const char* kExecutableSuffix = ".exe";
#else
constexpr const char* kExecutableSuffix = "";
#endif

}  // namespace

std::string BuildProgramName(int familyIndex) {
    switch (familyIndex) {
        case kLegacySinglePhase:
            return std::string("Pelorane-sp1") + kExecutableSuffix;
        case kSinglePhase:
            return std::string("Pelorane-sp2") + kExecutableSuffix;
        case kThreePhase:
            return std::string("Pelorane-mp1") + kExecutableSuffix;
        // The digital choice and any out-of-range index land here; the empty name means no build
        // serves it.
        default:
            return {};
    }
}

std::string LaunchTarget(const std::string& launcherFolder, int familyIndex) {
    const std::string name = BuildProgramName(familyIndex);
    // Without this the caller would get the folder path itself.
    if (name.empty()) return {};
    return (fs::path(launcherFolder) / name).string();
}

BuildTree CompiledBuildTree() {
#if defined(PELORANE_BUILD_DIR) && defined(PELORANE_BUILD_PROGRAMS_DIR)
    return {PELORANE_BUILD_DIR, PELORANE_BUILD_PROGRAMS_DIR};
#else
    return {};
#endif
}

std::vector<std::string> BuildFolders(const std::string& launcherFolder, const BuildTree& tree) {
    std::vector<std::string> folders = {launcherFolder};
    if (tree.root.empty() || tree.programs.empty()) return folders;
    const fs::path own = fs::path(launcherFolder).lexically_normal();
    // Compared lexically, without the disk: a launcher in /b/out with root /b gives "out", inside;
    // one in /opt/x gives a path starting with "..", outside. An empty result means no relative
    // path could be formed.
    const fs::path inTree = own.lexically_relative(fs::path(tree.root).lexically_normal());
    const bool insideTree = !inTree.empty() && *inTree.begin() != "..";
    // Skipped when the programs folder is the launcher's own, so it is not searched twice.
    if (insideTree && fs::path(tree.programs).lexically_normal() != own) {
        folders.push_back(tree.programs);
    }
    return folders;
}

std::string FindBuild(const std::vector<std::string>& folders, int familyIndex) {
    // With an error code, a missing or unreadable path counts as no file instead of throwing, and
    // the search moves on.
    std::error_code error;
    for (const std::string& folder : folders) {
        const std::string target = LaunchTarget(folder, familyIndex);
        if (!target.empty() && fs::is_regular_file(target, error)) return target;
    }
    return {};
}

}  // namespace pelorane::launcher
