#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "workbook/FreeXlReader.h"
#include "workbook/ReadError.h"
#include "workbook/ReadLimits.h"

namespace pelorane::workbook {

// The outcome of a workbook read as bytes, so that the read can run in another process.
std::string EncodeReadResult(bool ok, const std::vector<NamedSheet>& sheets,
                             const ReadError& error);

// False when the bytes are not a whole encoded result or a sheet holds more than maxCells;
// otherwise `ok`, `sheets` and `error` are those that were encoded.
bool DecodeReadResult(std::string_view bytes, bool& ok, std::vector<NamedSheet>& sheets,
                      ReadError& error, std::size_t maxCells = kMaxCellsPerSheet);

}  // namespace pelorane::workbook
