#include <gtest/gtest.h>

#include <filesystem>

#include "base/DataFiles.h"

namespace pelorane::base {
namespace {

namespace fs = std::filesystem;

// A program run from the build folder, wherever the working directory is, finds the data
// files of the source tree: the pictures, the System view's text and the model workbooks.
TEST(DataFiles, AProgramInTheBuildFolderFindsTheSourceTreesFiles) {
    const fs::path before = fs::current_path();
    fs::current_path(fs::temp_directory_path());
    for (const char* name : {"2.bmp", "myfile.rtf", "datacfg-sp.xls", "datacfg-mp.xls"}) {
        const std::string found = FindDataFile(name);
        EXPECT_FALSE(found.empty()) << name;
        EXPECT_TRUE(fs::is_regular_file(found)) << found;
    }
    fs::current_path(before);
}

}  // namespace
}  // namespace pelorane::base
