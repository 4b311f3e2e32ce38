#pragma once

#include "recording/Status.h"
#include "recording/TextTable.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorane::recording {

// One worksheet of text cells, addressed by 0-based row and column. Texts are UTF-8; each
// distinct text is kept once, in the order of first use, which is also the order of the
// workbook's shared string table. A text whose cells are all overwritten stays in the table;
// the file then lists a string no cell uses, which readers accept.
class CSheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    // Characters as the file counts them (UTF-16 units); a spreadsheet cell holds no more.
    static constexpr size_t kMaxTextLength = 32767;
    static constexpr size_t kMaxNameLength = 31;
    static constexpr uint32_t kNoCell = UINT32_MAX;

    CSheet();

    const std::string& Name() const { return name_; }
    // 1 to 31 characters, none of : \ / ? * [ ], and no apostrophe at either end.
    Status SetName(std::string_view name);

    // An empty text empties the cell, as it does in a spreadsheet program; the file then
    // has no record for it.
    Status SetCell(int row, int column, std::string_view text);
    // For many cells that share a text: its number among Texts(), added when new (checked
    // as SetCell checks a text; an empty text has no number), then each cell by that number.
    Status AddText(std::string_view text, uint32_t& number);
    Status SetCellText(int row, int column, uint32_t number);
    std::optional<std::string_view> Cell(int row, int column) const;

    // One past the last row that has a row entry; rows beyond it hold no cells.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Per column of `row`, the index of its text in Texts(), or kNoCell. The span may be
    // shorter than kMaxColumns: columns past its end hold no cells.
    std::span<const uint32_t> RowTexts(int row) const;
    const std::deque<std::string>& Texts() const { return texts_.Texts(); }
    size_t CellCount() const { return cellCount_; }

private:
    void ClearCell(size_t row, size_t column);
    // A checked place and text number.
    void Place(size_t row, size_t column, uint32_t number);
    static Status CheckPlace(int row, int column);

    std::string name_;
    std::vector<std::vector<uint32_t>> rows_;
    CTextTable texts_;
    size_t cellCount_ = 0;
};

}  // namespace pelorane::recording
