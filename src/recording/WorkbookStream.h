#pragma once

#include "recording/Sheet.h"
#include "recording/Status.h"

#include <cstdint>
#include <vector>

namespace pelorane::recording {

// The BIFF8 `Workbook` stream of a workbook with one worksheet of text cells: the
// workbook globals (settings, fonts, cell formats, the sheet's directory entry and the
// shared strings), then the worksheet (settings, dimensions, one LABELSST per cell, window).
class CWorkbookStream {
public:
    // Fails only when the stream would pass the 2 GiB that the file format can address.
    static Status Build(const CSheet& sheet, std::vector<uint8_t>& stream);
};

}  // namespace pelorane::recording
