#pragma once

#include <ctime>
#include <filesystem>

#include "base/Status.h"
#include "service/SettingsSnapshot.h"

namespace pelorane::service {

// The settings as read, kept before a dialog session writes anything: one file under
// <data folder>/settings-backup/ named by the serial number and the local time
// ("123456789012-20261215-213000.json"), so a technician can load it to go back.
class CSettingsBackup {
public:
    explicit CSettingsBackup(std::filesystem::path dataFolder)
        : folder_(std::move(dataFolder) / "settings-backup") {}

    // Before each write of the session: the first call saves, later ones return Ok at once.
    // A failure keeps the backup owed and returns a message naming the folder; the caller
    // stops the write unless the user chooses to write without it.
    base::Status BeforeWrite(const CSettingsSnapshot& asRead, const std::tm& localTime);

    bool taken() const { return !file_.empty(); }
    // The file written, empty until then.
    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The file name for a serial number and a time; "-2", "-3"... when one is there.
    std::filesystem::path FreeName(const std::string& serialNumber, const std::tm& localTime) const;

private:
    const std::filesystem::path folder_;
    std::filesystem::path file_;
};

}  // namespace pelorane::service
