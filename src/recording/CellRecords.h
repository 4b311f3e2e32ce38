#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "recording/Sheet.h"

namespace pelorane::recording {

// The cell records of a worksheet, row by row: a LABELSST for a text; for numbers an RK
// record, or a MULRK for a run of them in adjacent columns, wherever the 4-byte RK form
// holds the value exactly, and a NUMBER record (8-byte double) where it does not.
class CCellRecords {
public:
    // A NUMBER record in every column is the largest row.
    static constexpr size_t kNumberSize = 18;
    static constexpr size_t kMaxRowSize = CSheet::kMaxColumns * kNumberSize;

    // Text cells take the cell format `textXf`, numbers of d decimals `firstNumberXf` + d.
    CCellRecords(const CSheet& sheet, uint16_t textXf, uint16_t firstNumberXf);

    // Bytes of the records of every row.
    uint64_t Size() const { return size_; }
    // Writes the records of `row` from `at` (at most kMaxRowSize bytes); returns their end.
    uint8_t* EncodeRow(int row, uint8_t* at) const;

private:
    // One number of the sheet as its records hold it; a NUMBER record takes the value from
    // the sheet.
    struct Number {
        uint32_t rk;
        uint16_t xf;
        bool hasRk;
    };
    // Cells that make up one record: a text, a number without RK form, or a run of RK numbers.
    struct Group {
        enum class Kind { Text, Number, RkRun } kind;
        size_t firstColumn;
        size_t count;
    };

    template <typename OnGroup>
    void ForEachGroup(int row, OnGroup&& onGroup) const;
    bool IsRk(uint32_t value) const;
    // An RK record for a single number, a MULRK for more.
    uint8_t* EncodeRkRun(uint8_t* at, int row, std::span<const uint32_t> cells,
                         const Group& group) const;
    static size_t RecordSize(const Group& group);

    const CSheet& sheet_;
    uint16_t textXf_;
    std::vector<Number> numbers_;
    uint64_t size_ = 0;
};

}  // namespace pelorane::recording
