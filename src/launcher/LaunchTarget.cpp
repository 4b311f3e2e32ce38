#include "launcher/LaunchTarget.h"

#include <filesystem>

namespace pelorane::launcher {
namespace {

#ifdef _WIN32
constexpr const char* kExecutableSuffix = ".exe";
#else
constexpr const char* kExecutableSuffix = "";
#endif

}  // namespace

std::string BuildProgramName(int familyIndex) {
    switch (familyIndex) {
        case kLegacySinglePhase: return std::string("Pelorane-sp1") + kExecutableSuffix;
        case kSinglePhase: return std::string("Pelorane-sp2") + kExecutableSuffix;
        case kThreePhase: return std::string("Pelorane-mp1") + kExecutableSuffix;
        default: return {};
    }
}

std::string LaunchTarget(const std::string& launcherFolder, int familyIndex) {
    const std::string name = BuildProgramName(familyIndex);
    if (name.empty()) return {};
    return (std::filesystem::path(launcherFolder) / name).string();
}

}  // namespace pelorane::launcher
