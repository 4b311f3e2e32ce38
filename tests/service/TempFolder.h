/*
 * Gives each test its own temporary folder, created under the system temp folder and removed with
 * its contents when the object is destroyed.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pelorane::service::testing {

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelorane-service-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        // Owner permissions are restored first, so a root folder a test made read-only can still
        // be emptied. Errors are ignored.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace pelorane::service::testing
