#pragma once

#include <filesystem>
#include <string>

#include "workbook/ModelWorkbook.h"

namespace pelorane::workbook::testing {

inline std::filesystem::path AssetsDir() {
    return PELORANE_ASSETS_DIR;
}

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(PELORANE_WORKBOOK_FIXTURES) / name;
}

// Opens one file and loads both sheets the way the program does at start-up.
inline void LoadFile(ModelWorkbook& workbook, const std::filesystem::path& path) {
    if (workbook.OpenFile(path)) {
        workbook.LoadParameterSheet();
        workbook.LoadModelSheet();
        workbook.Close();
    }
}

}  // namespace pelorane::workbook::testing
