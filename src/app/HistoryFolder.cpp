/*
 * Picks the folder for history files and the program's data folder from three places: the
 * program's folder, $XDG_DATA_HOME and the home folder. HistoryFolder gathers those places with
 * PlacesOfThisProgram and passes them to ChooseHistoryFolder. ChooseHistoryFolder tries "hisdata"
 * beside the program first, then the per-user data home, and asks Writable about each candidate on
 * the file system. When neither can be written, the choice still names a folder and adds a problem
 * sentence for the user.
 */
#include "app/HistoryFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/DataFiles.h"

namespace pelorane::app {
namespace {

namespace fs = std::filesystem;

// A folder can be written when it exists as a writable folder, or when the nearest part of
// its path that exists is one, so that it can be created.
bool Writable(const fs::path& folder) {
    std::error_code error;
    // This walks up the path until some part exists. For example, with /a/b/c and /a/b missing, /a
    // decides the answer. A relative path that never exists ends when parent_path becomes empty,
    // which gives false.
    for (fs::path part = folder; !part.empty(); part = part.parent_path()) {
        const fs::file_status status = fs::status(part, error);
        if (status.type() == fs::file_type::not_found) {
            // The parent_path of a root is the root itself, so a missing root would loop forever
            // without this check.
            if (part == part.parent_path()) return false;
            continue;
        }
        // The first part that exists decides the answer. A file, or a status error reported as
        // some other type, gives false, and so does a directory this process cannot write to.
        return status.type() == fs::file_type::directory && ::access(part.c_str(), W_OK) == 0;
    }
    return false;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string AccountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // When the call fails, finds no entry or gives no home folder, the result is empty, and
    // PlacesOfThisProgram then has no home at all.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

// The XDG base directory rules: a relative $XDG_DATA_HOME is invalid and ignored.
fs::path DataHome(const HistoryFolderPlaces& places) {
    // An absolute data home wins. For example, with XDG_DATA_HOME="data" and HOME=/home/u, the
    // result is /home/u/.local/share. With neither path absolute, the result is empty.
    if (fs::path(places.xdgDataHome).is_absolute()) return places.xdgDataHome;
    if (fs::path(places.home).is_absolute()) return fs::path(places.home) / ".local" / "share";
    return {};
}

}  // namespace

std::string ProgramDataFolder(const HistoryFolderPlaces& places) {
    const fs::path dataHome = DataHome(places);
    // An empty data home gives an empty string, never a bare "pelorane" relative to the working
    // folder.
    return dataHome.empty() ? std::string() : (dataHome / "pelorane").string();
}

HistoryFolderChoice ChooseHistoryFolder(const HistoryFolderPlaces& places) {
    const fs::path besideProgram = fs::path(places.programFolder) / "hisdata";
    // An empty program folder would make besideProgram the relative "hisdata", so that case goes
    // straight to the data home.
    if (!places.programFolder.empty() && Writable(besideProgram))
        return {besideProgram.string(), {}};
    const fs::path dataHome = DataHome(places);
    if (dataHome.empty()) {
        return {besideProgram.string(),
                "History files cannot be saved: " + besideProgram.string() +
                    " cannot be written, and neither XDG_DATA_HOME nor a home folder is known."};
    }
    const fs::path userFolder = dataHome / "pelorane" / "hisdata";
    if (Writable(userFolder)) return {userFolder.string(), {}};
    return {userFolder.string(), "History files cannot be saved: neither " +
                                     besideProgram.string() + " nor " + userFolder.string() +
                                     " can be written."};
}

HistoryFolderPlaces PlacesOfThisProgram() {
    std::string home = Environment("HOME");
    // An unset HOME and an empty HOME are treated alike, and both fall back to the account
    // database.
    if (home.empty()) home = AccountHome();
    return {base::ProgramFolder(), Environment("XDG_DATA_HOME"), home};
}

HistoryFolderChoice HistoryFolder() {
    return ChooseHistoryFolder(PlacesOfThisProgram());
}

}  // namespace pelorane::app
