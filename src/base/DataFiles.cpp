#include "base/DataFiles.h"

#include <filesystem>

namespace pelorane::base {

namespace fs = std::filesystem;

std::string ProgramFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error).string() : program.parent_path().string();
}

std::vector<std::string> DataFolders() {
    std::error_code error;
    std::vector<std::string> folders = {fs::current_path(error).string()};
    folders.push_back(
        (fs::path(ProgramFolder()) / ".." / "share" / "pelorane").lexically_normal().string());
#if defined(PELORANE_SOURCE_ASSETS_DIR) && defined(PELORANE_BUILD_DIR)
    // Only a program inside the build tree may fall back to the sources: an installed one
    // that lacks a file must say so rather than quietly use a developer's checkout.
    const std::string program = ProgramFolder();
    if (program.rfind(PELORANE_BUILD_DIR, 0) == 0) folders.push_back(PELORANE_SOURCE_ASSETS_DIR);
#endif
    return folders;
}

std::string FindDataFile(const std::string& name) {
    std::error_code error;
    for (const std::string& folder : DataFolders()) {
        const fs::path candidate = fs::path(folder) / name;
        if (fs::is_regular_file(candidate, error)) return candidate.string();
    }
    return {};
}

}  // namespace pelorane::base
