/*
 * Checks a parameter job's options before any port is searched and returns the first message that
 * refuses it, or an empty string when the search may start. SearchRefusal does nothing unless
 * readParams is set. It first refuses a job that writes or saves when there is no data folder. It
 * then runs, in order, the backup folder check (for writes without withoutBackup), the settings
 * file check and the save folder check. Writes decides which options count as writing to the
 * inverter. The backup folder check creates that folder on disk as it goes.
 */
#include "app/SearchRefusal.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "service/SettingsBackup.h"
#include "service/SettingsSnapshot.h"

namespace pelorane::app {
namespace {

namespace fs = std::filesystem;

// Any one of these options makes the job write to the inverter, so a backup folder is needed
// unless withoutBackup is set.
bool Writes(const ProgramOptions& options) {
    return !options.standard.empty() || !options.settings.empty() || options.setClock ||
           !options.loadParams.empty() || !options.switches.empty() || options.clearEnergy ||
           options.selfTest;
}

// The folder made now, as the backup would make it: a folder that can hold no file refuses
// the write before the inverter is even looked for.
std::string BackupFolderProblem(const std::string& dataFolder) {
    // The path comes from CSettingsBackup itself, so the folder checked now is the one the backup
    // will use later.
    const fs::path folder = service::CSettingsBackup(dataFolder).folder();
    std::error_code error;
    // create_directories reports no error when the folder is already there. access then tests
    // whether it can be written to, and its errno becomes the same kind of error_code, so one
    // message covers both failures.
    fs::create_directories(folder, error);
    if (!error && access(folder.c_str(), W_OK) != 0)
        error = std::error_code(errno, std::generic_category());
    if (!error) return {};
    return "The settings could not be backed up: " + folder.string() +
           " cannot be created or written to (" + error.message() +
           "). Nothing was written (--write-without-backup writes anyway).";
}

// A file of the other family is refused by the family alone, whatever inverter answers:
// the build's pages are of its own family.
std::string SettingsFileProblem(const std::string& file, base::ModelFamily family) {
    // When no snapshot can be loaded, the loader's own reason is returned as the refusal.
    const service::SnapshotLoad loaded = service::CSettingsSnapshot::Load(file);
    if (!loaded.snapshot) return loaded.error;
    service::DeviceIdentity thisBuild = loaded.snapshot->identity();
    // The snapshot is compared with its own identity, with only the family replaced by the
    // build's. The check is therefore decided without any inverter.
    thisBuild.family = family;
    const service::IdentityVerdict verdict = loaded.snapshot->Check(thisBuild);
    return verdict.refusal.empty() ? std::string() : file + ": " + verdict.refusal;
}

std::string SaveFolderProblem(const std::string& file) {
    std::error_code error;
    // A relative name is resolved against the working directory, so "out.json" checks the current
    // folder. When absolute fails, the error is set and the test below fails at once.
    const fs::path folder = fs::absolute(fs::path(file), error).parent_path();
    if (!error && fs::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0) return {};
    return "--save-params: " + folder.string() +
           " is not a folder this program can write to; nothing was read";
}

}  // namespace

std::string SearchRefusal(const ProgramOptions& options, base::ModelFamily family,
                          const std::string& dataFolder) {
    // Every run without readParams gets an empty answer.
    if (!options.readParams) return {};
    const bool writes = Writes(options);
    // A job that only saves is also refused here: the message names the backup and the service
    // journal as needing this folder.
    if (dataFolder.empty() && (writes || !options.saveParams.empty())) {
        return "--read-params: neither XDG_DATA_HOME nor a home folder is known: there is no place "
               "for the "
               "settings backup and the service journal; nothing was written";
    }
    // Each later check runs only while problem is still empty. The first failure wins, and a
    // settings file is not even loaded once the backup folder is refused.
    std::string problem;
    if (writes && !options.withoutBackup) problem = BackupFolderProblem(dataFolder);
    if (problem.empty() && !options.loadParams.empty())
        problem = SettingsFileProblem(options.loadParams, family);
    if (problem.empty() && !options.saveParams.empty())
        problem = SaveFolderProblem(options.saveParams);
    return problem;
}

}  // namespace pelorane::app
