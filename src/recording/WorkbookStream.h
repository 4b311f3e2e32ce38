#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteSink.h"
#include "base/Status.h"
#include "recording/CellRecords.h"
#include "recording/Sheet.h"

namespace pelorane::recording {

// The BIFF8 `Workbook` stream of a workbook with one worksheet of text and number cells:
// the workbook globals (settings, fonts, number formats when there are number cells, cell
// formats, the sheet's directory entry and the shared strings), then the worksheet
// (settings, dimensions, the cell records, window).
// Everything but the cell records is built up front; the cell records, most of a large
// file, are encoded piece by piece while the stream is written, never held whole.
class CWorkbookStream {
public:
    explicit CWorkbookStream(const CSheet& sheet);

    // Fails only when the stream would pass the 2 GiB that the file format can address.
    const base::Status& status() const { return status_; }
    uint64_t Size() const;
    // Writes the Size() bytes of the stream.
    base::Status WriteTo(base::IByteSink& sink) const;

private:
    base::Status WriteCells(base::IByteSink& sink) const;

    const CSheet& sheet_;
    CCellRecords cells_;
    std::vector<uint8_t> head_;  // the globals and the worksheet's records before its cells
    std::vector<uint8_t> tail_;  // the worksheet's records after its cells
    base::Status status_;
};

}  // namespace pelorane::recording
