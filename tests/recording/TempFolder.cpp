/*
 * Gives each test its own new folder under the system temporary folder, lists its entries, and
 * deletes it with everything in it on destruction.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pelorane::recording::testing {

TempFolder::TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why it is given the string's
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "pelorane-xls-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Owner access is added back to the folder itself before removing it. Errors are ignored
    // because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iteration order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pelorane::recording::testing
