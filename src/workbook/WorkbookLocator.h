#pragma once

#include <filesystem>
#include <vector>

#include "base/ModelFamily.h"

namespace pelorane::workbook {

// "datacfg-sp.xls" or "datacfg-mp.xls".
const char* WorkbookFileName(base::ModelFamily family);

// The first existing file of that name: in the working directory, then in each data folder
// in order. With none found, the bare name, so that opening it reports the missing file.
std::filesystem::path LocateWorkbook(const std::filesystem::path& fileName,
                                     const std::vector<std::filesystem::path>& dataFolders);

}  // namespace pelorane::workbook
