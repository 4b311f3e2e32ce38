#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Status.h"
#include "recording/TextTable.h"

namespace pelorane::recording {

// One worksheet of text and number cells, addressed by 0-based row and column. Texts are
// UTF-8; each distinct text is kept once, in the order of first use, which is also the order
// of the workbook's shared string table. A text whose cells are all overwritten stays in the
// table; the file then lists a string no cell uses, which readers accept. A number cell
// shows a fixed count of decimals, so that it reads as the text it stands for.
class CSheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    // Characters as the file counts them (UTF-16 units); a spreadsheet cell holds no more.
    static constexpr size_t kMaxTextLength = 32767;
    static constexpr size_t kMaxNameLength = 31;
    static constexpr uint32_t kNoCell = UINT32_MAX;
    // Cell values with this bit are numbers (the rest is their index in Numbers()), the
    // others texts (their index in Texts()).
    static constexpr uint32_t kNumberBit = 0x80000000u;
    static constexpr int kMaxDecimals = 4;

    struct Number {
        double value;
        int decimals;  // shown, 0 to kMaxDecimals
    };

    CSheet();

    const std::string& Name() const { return name_; }
    // 1 to 31 characters, none of : \ / ? * [ ], and no apostrophe at either end.
    base::Status SetName(std::string_view name);

    // An empty text empties the cell, as it does in a spreadsheet program; the file then
    // has no record for it.
    base::Status SetCell(int row, int column, std::string_view text);
    // For many cells that share a value: its value number, a text's added when new (checked
    // as SetCell checks a text; an empty text has no number), then each cell by that number.
    base::Status AddText(std::string_view text, uint32_t& value);
    // A number is added each time: callers that repeat values keep their value numbers.
    base::Status AddNumber(double number, int decimals, uint32_t& value);
    base::Status SetCellValue(int row, int column, uint32_t value);
    // The text of a text cell; nullopt for a number cell or none.
    std::optional<std::string_view> Cell(int row, int column) const;
    std::optional<Number> NumberCell(int row, int column) const;

    // One past the last row that has a row entry; rows beyond it hold no cells.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Per column of `row`, its value number (see kNumberBit), or kNoCell. The span may be
    // shorter than kMaxColumns: columns past its end hold no cells.
    std::span<const uint32_t> RowCells(int row) const;
    const std::deque<std::string>& Texts() const { return texts_.Texts(); }
    const std::vector<Number>& Numbers() const { return numbers_; }
    size_t CellCount() const { return textCellCount_ + numberCellCount_; }
    size_t TextCellCount() const { return textCellCount_; }
    size_t NumberCellCount() const { return numberCellCount_; }

private:
    void ClearCell(size_t row, size_t column);
    // A checked place and text number.
    void Place(size_t row, size_t column, uint32_t value);
    void Count(uint32_t value, int change);
    static base::Status CheckPlace(int row, int column);

    std::string name_;
    std::vector<std::vector<uint32_t>> rows_;
    CTextTable texts_;
    std::vector<Number> numbers_;
    size_t textCellCount_ = 0;
    size_t numberCellCount_ = 0;
};

}  // namespace pelorane::recording
