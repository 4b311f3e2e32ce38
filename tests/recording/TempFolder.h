#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pelorane::recording::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Names of the entries in the folder, sorted, hidden ones included.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

}  // namespace pelorane::recording::testing
