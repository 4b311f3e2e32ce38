#include "app/HistoryFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace pelorane::app {
namespace {

namespace fs = std::filesystem;

bool Writable(const fs::path& folder) {
    std::error_code error;
    if (fs::exists(folder, error)) return access(folder.c_str(), W_OK) == 0;
    return access(folder.parent_path().c_str(), W_OK) == 0;
}

}  // namespace

std::string ProgramFolder() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error).string() : program.parent_path().string();
}

std::string HistoryFolder() {
    const fs::path besideProgram = fs::path(ProgramFolder()) / "hisdata";
    if (Writable(besideProgram)) return besideProgram.string();
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    fs::path base = dataHome && *dataHome ? fs::path(dataHome)
                    : home                ? fs::path(home) / ".local" / "share"
                                          : fs::temp_directory_path();
    return (base / "pelorane" / "hisdata").string();
}

}  // namespace pelorane::app
