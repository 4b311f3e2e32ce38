/*
 * Saves the session's settings snapshot once, under the backup folder, in a file whose name is not
 * yet taken. It keeps that path in file_ so later calls return at once.
 */
#include "service/SettingsBackup.h"

#include <system_error>

namespace pelorane::service {

std::filesystem::path CSettingsBackup::FreeName(const std::string& serialNumber,
                                                const std::tm& localTime) const {
    char stamp[32];
    // The stamp "%Y%m%d-%H%M%S" gives 15 characters, such as 20261215-213000, which fits the
    // 32-byte buffer.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
    const std::string base = (serialNumber.empty() ? "unknown" : serialNumber) + "-" + stamp;
    std::filesystem::path name = folder_ / (base + ".json");
    std::error_code error;
    // Tries "-2", "-3"... until a name does not exist. The error_code form of exists returns false
    // on an error, so a name whose status cannot be read counts as free.
    for (int n = 2; std::filesystem::exists(name, error); ++n) {
        name = folder_ / (base + "-" + std::to_string(n) + ".json");
    }
    return name;
}

base::Status CSettingsBackup::BeforeWrite(const CSettingsSnapshot& asRead,
                                          const std::tm& localTime) {
    if (taken()) return base::Status::Ok();
    std::error_code error;
    // create_directories reports no error when the folder already exists.
    std::filesystem::create_directories(folder_, error);
    if (error) {
        return base::Status::Error("The settings could not be backed up: " + folder_.string() +
                                   " cannot be created (" + error.message() + ").");
    }
    const std::filesystem::path file = FreeName(asRead.identity().serialNumber, localTime);
    const base::Status saved = asRead.Save(file);
    if (!saved.ok())
        return base::Status::Error("The settings could not be backed up: " + saved.message());
    // file_ is set only after a successful save, so after a failure taken() stays false and the
    // next call tries again.
    file_ = file;
    return saved;
}

}  // namespace pelorane::service
