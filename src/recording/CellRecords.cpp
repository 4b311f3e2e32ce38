/*
 * Turns a CSheet's cells into BIFF cell records, written straight into memory the caller provides.
 * The constructor encodes each of the sheet's numbers once, as its RK form when one exists plus
 * its cell format. It then walks every row to add up record sizes, so Size() is known before any
 * byte is written. EncodeRow walks the same groups a second time to write the bytes, so both
 * passes must group cells alike and agree with RecordSize. A cell value is kNoCell, a number index
 * with kNumberBit set, or otherwise a text value that goes into a LABELSST as it is.
 */
#include "recording/CellRecords.h"

#include <bit>
#include <span>

#include "recording/BiffBuffer.h"
#include "recording/RkNumber.h"

namespace pelorane::recording {
namespace {

enum RecordType : uint16_t {
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
};

// Record header, row and column, then the cell format and a 4-byte value.
constexpr size_t kLabelSstSize = 14;
// Header 4, row 2, column 2, cell format 2 and RK value 4 make 14 bytes.
constexpr size_t kRkSize = 14;
// A MULRK is its header, row, first column and last column around the 6-byte (cell format,
// RK number) pair of each cell.
constexpr size_t kMulRkFixedSize = CBiffBuffer::kHeaderSize + 6;
// Each cell in a MULRK is a 2-byte cell format and a 4-byte RK value. A run of 3 cells takes 10 +
// 3 * 6 = 28 bytes.
constexpr size_t kMulRkCellSize = 6;
// Because a whole row of RK cells fits in one record, a run never has to be split across several
// MULRKs.
static_assert(kMulRkFixedSize - CBiffBuffer::kHeaderSize + CSheet::kMaxColumns * kMulRkCellSize <=
                  CBiffBuffer::kMaxRecordData,
              "a row's longest run of RK numbers fits one MULRK record");

// Writes low byte first and moves the caller's pointer past the bytes. The caller must leave room
// for them.
void Put16(uint8_t*& at, uint16_t value) {
    *at++ = static_cast<uint8_t>(value);
    *at++ = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t*& at, uint32_t value) {
    Put16(at, static_cast<uint16_t>(value));
    Put16(at, static_cast<uint16_t>(value >> 16));
}

void Put64(uint8_t*& at, uint64_t value) {
    Put32(at, static_cast<uint32_t>(value));
    Put32(at, static_cast<uint32_t>(value >> 32));
}

// The header of a record of `size` bytes in all, and the row and column every cell record
// begins with.
void CellStart(uint8_t*& at, uint16_t type, size_t size, int row, size_t column) {
    Put16(at, type);
    // The length field counts only the data, not the 4-byte header.
    Put16(at, static_cast<uint16_t>(size - CBiffBuffer::kHeaderSize));
    Put16(at, static_cast<uint16_t>(row));
    Put16(at, static_cast<uint16_t>(column));
}

}  // namespace

template <typename OnGroup>
void CCellRecords::ForEachGroup(int row, OnGroup&& onGroup) const {
    const std::span<const uint32_t> cells = sheet_.RowCells(row);
    size_t column = 0;
    while (column < cells.size()) {
        const uint32_t value = cells[column];
        if (value == CSheet::kNoCell) {
            ++column;
        } else if (!IsRk(value)) {
            const bool number = (value & CSheet::kNumberBit) != 0;
            onGroup(Group{number ? Group::Kind::Number : Group::Kind::Text, column, 1});
            ++column;
        } else {
            // Extends the run while the next column is also an RK number; an empty or non-RK cell
            // ends it. With RK numbers in columns 2, 3 and 4 and column 5 empty, the group is
            // first column 2, count 3.
            size_t end = column + 1;
            while (end < cells.size() && IsRk(cells[end])) ++end;
            onGroup(Group{Group::Kind::RkRun, column, end - column});
            column = end;
        }
    }
}

CCellRecords::CCellRecords(const CSheet& sheet, uint16_t textXf, uint16_t firstNumberXf)
    : sheet_(sheet), textXf_(textXf) {
    // Each number of the sheet is encoded once here, however many cells share it.
    numbers_.reserve(sheet.Numbers().size());
    for (const CSheet::Number& n : sheet.Numbers()) {
        // RkNumberOf gives nothing when the value has no exact 4-byte RK form. Such a number is
        // then written as a NUMBER record.
        const std::optional<uint32_t> rk = RkNumberOf(n.value);
        numbers_.push_back(
            {rk.value_or(0), static_cast<uint16_t>(firstNumberXf + n.decimals), rk.has_value()});
    }
    for (int row = 0; row < sheet.RowCount(); ++row) {
        // Same walk as EncodeRow, summing sizes only.
        ForEachGroup(row, [this](const Group& group) { size_ += RecordSize(group); });
    }
}

bool CCellRecords::IsRk(uint32_t value) const {
    // Masking off kNumberBit gives the index into numbers_, which lines up with sheet.Numbers().
    return value != CSheet::kNoCell && (value & CSheet::kNumberBit) != 0 &&
           numbers_[value & ~CSheet::kNumberBit].hasRk;
}

size_t CCellRecords::RecordSize(const Group& group) {
    switch (group.kind) {
        case Group::Kind::Text:
            return kLabelSstSize;
        case Group::Kind::Number:
            return kNumberSize;
        case Group::Kind::RkRun:
            break;
    }
    // A run of 1 becomes a 14-byte RK record; a run of 3 becomes a 28-byte MULRK.
    return group.count == 1 ? kRkSize : kMulRkFixedSize + group.count * kMulRkCellSize;
}

uint8_t* CCellRecords::EncodeRow(int row, uint8_t* at) const {
    const std::span<const uint32_t> cells = sheet_.RowCells(row);
    ForEachGroup(row, [&](const Group& group) {
        const uint32_t value = cells[group.firstColumn];
        switch (group.kind) {
            case Group::Kind::Text:
                CellStart(at, kLabelSst, kLabelSstSize, row, group.firstColumn);
                Put16(at, textXf_);
                Put32(at, value);
                return;
            case Group::Kind::Number: {
                const uint32_t index = value & ~CSheet::kNumberBit;
                CellStart(at, kNumber, kNumberSize, row, group.firstColumn);
                Put16(at, numbers_[index].xf);
                // 18 bytes: header, row, column and format (10), then the sheet's double as 8
                // bytes low first.
                Put64(at, std::bit_cast<uint64_t>(sheet_.Numbers()[index].value));
                return;
            }
            case Group::Kind::RkRun:
                at = EncodeRkRun(at, row, cells, group);
                return;
        }
    });
    return at;
}

uint8_t* CCellRecords::EncodeRkRun(uint8_t* at, int row, std::span<const uint32_t> cells,
                                   const Group& group) const {
    if (group.count == 1) {
        const Number& number = numbers_[cells[group.firstColumn] & ~CSheet::kNumberBit];
        CellStart(at, kRk, kRkSize, row, group.firstColumn);
        Put16(at, number.xf);
        Put32(at, number.rk);
        return at;
    }
    // The same RecordSize used for Size(), so the bytes written match the planned total.
    CellStart(at, kMulRk, RecordSize(group), row, group.firstColumn);
    for (size_t column = group.firstColumn; column < group.firstColumn + group.count; ++column) {
        const Number& number = numbers_[cells[column] & ~CSheet::kNumberBit];
        Put16(at, number.xf);
        Put32(at, number.rk);
    }
    // The MULRK ends with its last column: first column 2 and count 3 write 4.
    Put16(at, static_cast<uint16_t>(group.firstColumn + group.count - 1));
    return at;
}

}  // namespace pelorane::recording
