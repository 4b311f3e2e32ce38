/*
 * Keeps a sheet as rows of 32-bit cell values. A value with kNumberBit set indexes numbers_, any
 * other value indexes the interned texts, and kNoCell marks an empty cell. A value is first
 * obtained with AddText or AddNumber and then placed with SetCellValue, or SetCell places a text
 * at once. Place keeps the text and number cell counts in step with the rows. Every check runs
 * before anything changes, so a refused call leaves the sheet as it was.
 */
#include "recording/Sheet.h"

#include <cmath>

#include "recording/CellName.h"
#include "recording/Utf8.h"

namespace pelorane::recording {
namespace {

// Why a text cannot be a cell's text, or "" when it can.
std::string TextProblem(std::string_view text) {
    const std::optional<size_t> length = Utf16Length(text);
    if (!length) {
        return "the text is not valid UTF-8";
    }
    if (*length > CSheet::kMaxTextLength) {
        return "the text has " + std::to_string(*length) + " characters, a cell holds at most " +
               std::to_string(CSheet::kMaxTextLength);
    }
    return {};
}

}  // namespace

CSheet::CSheet() : name_("Sheet1") {}

base::Status CSheet::SetName(std::string_view name) {
    std::u16string units;
    const auto fail = [&](const std::string& why) {
        return base::Status::Error("Sheet name \"" + std::string(name) + "\" " + why);
    };
    if (!Utf8ToUtf16(name, units)) {
        return fail("is not valid UTF-8");
    }
    // The length is counted in UTF-16 units, not in UTF-8 bytes.
    if (units.empty() || units.size() > kMaxNameLength) {
        return fail("must have 1 to " + std::to_string(kMaxNameLength) + " characters");
    }
    if (name.find_first_of(":\\/?*[]") != std::string_view::npos) {
        return fail("must not contain any of : \\ / ? * [ ]");
    }
    // An empty name never gets here, because units.empty() refused it above.
    if (name.front() == '\'' || name.back() == '\'') {
        return fail("must not begin or end with an apostrophe");
    }
    name_ = std::string(name);
    return base::Status::Ok();
}

base::Status CSheet::CheckPlace(int row, int column) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        return base::Status::Error(
            "Cell at row " + std::to_string(row) + ", column " + std::to_string(column) +
            " is outside the sheet: rows go from 0 to " + std::to_string(kMaxRows - 1) +
            " and columns from 0 to " + std::to_string(kMaxColumns - 1));
    }
    return base::Status::Ok();
}

base::Status CSheet::SetCell(int row, int column, std::string_view text) {
    if (base::Status placed = CheckPlace(row, column); !placed.ok()) {
        return placed;
    }
    // An empty text clears the cell instead of storing an empty string; a place outside the sheet
    // is still refused first.
    if (text.empty()) {
        ClearCell(static_cast<size_t>(row), static_cast<size_t>(column));
        return base::Status::Ok();
    }
    if (const std::string problem = TextProblem(text); !problem.empty()) {
        // CellName is given the row 1-based, as a spreadsheet shows it.
        return base::Status::Error(
            "Cell " + CellName(static_cast<unsigned>(column), static_cast<unsigned>(row) + 1) +
            ": " + problem);
    }
    Place(static_cast<size_t>(row), static_cast<size_t>(column), texts_.Intern(text));
    return base::Status::Ok();
}

base::Status CSheet::AddText(std::string_view text, uint32_t& value) {
    // Unlike SetCell, an empty text is an error here, because a value stands for a cell that has
    // content.
    if (text.empty()) {
        return base::Status::Error("An empty text is no cell's text");
    }
    if (const std::string problem = TextProblem(text); !problem.empty()) {
        return base::Status::Error("Cannot add a text to the sheet: " + problem);
    }
    value = texts_.Intern(text);
    return base::Status::Ok();
}

base::Status CSheet::AddNumber(double number, int decimals, uint32_t& value) {
    if (!std::isfinite(number)) {
        return base::Status::Error("A cell holds no infinite number and no NaN");
    }
    if (decimals < 0 || decimals > kMaxDecimals) {
        return base::Status::Error("A number cell shows 0 to " + std::to_string(kMaxDecimals) +
                                   " decimals, not " + std::to_string(decimals));
    }
    // Each number gets a slot of its own, even when it equals one already added. Indexes stop at
    // kNumberBit - 2, so the value with every low bit set is never handed out.
    if (numbers_.size() >= kNumberBit - 1) {
        return base::Status::Error("The sheet holds as many numbers as it can");
    }
    // For example, the first number added gets kNumberBit | 0 and the second kNumberBit | 1.
    value = kNumberBit | static_cast<uint32_t>(numbers_.size());
    numbers_.push_back({number, decimals});
    return base::Status::Ok();
}

base::Status CSheet::SetCellValue(int row, int column, uint32_t value) {
    if (base::Status placed = CheckPlace(row, column); !placed.ok()) {
        return placed;
    }
    // A value is known only when its index lies within the list that its flag picks.
    const bool known = (value & kNumberBit) ? (value & ~kNumberBit) < numbers_.size()
                                            : value < texts_.Texts().size();
    if (value == kNoCell || !known) {
        return base::Status::Error("Value number " + std::to_string(value) + " was never added");
    }
    Place(static_cast<size_t>(row), static_cast<size_t>(column), value);
    return base::Status::Ok();
}

void CSheet::Count(uint32_t value, int change) {
    if (value == kNoCell) return;
    size_t& count = (value & kNumberBit) ? numberCellCount_ : textCellCount_;
    // Place and ClearCell pass only +1 or -1, and kNoCell is counted in neither total.
    count = change > 0 ? count + 1 : count - 1;
}

void CSheet::Place(size_t row, size_t column, uint32_t value) {
    // Rows and cells grow on demand, with gaps in a row filled with kNoCell.
    if (rows_.size() <= row) {
        rows_.resize(row + 1);
    }
    std::vector<uint32_t>& cells = rows_[row];
    if (cells.size() <= column) {
        cells.resize(column + 1, kNoCell);
    }
    // The old value is uncounted before the new one is counted, so overwriting a text with a
    // number moves one count from one total to the other.
    Count(cells[column], -1);
    Count(value, +1);
    cells[column] = value;
}

std::optional<std::string_view> CSheet::Cell(int row, int column) const {
    // A negative or missing row gives an empty span through RowCells, and so nullopt.
    const std::span<const uint32_t> cells = RowCells(row);
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) {
        return std::nullopt;
    }
    const uint32_t value = cells[static_cast<size_t>(column)];
    if (value == kNoCell || (value & kNumberBit)) {
        return std::nullopt;
    }
    return texts_.Texts()[value];
}

std::optional<CSheet::Number> CSheet::NumberCell(int row, int column) const {
    const std::span<const uint32_t> cells = RowCells(row);
    if (column < 0 || static_cast<size_t>(column) >= cells.size()) {
        return std::nullopt;
    }
    const uint32_t value = cells[static_cast<size_t>(column)];
    if (value == kNoCell || !(value & kNumberBit)) {
        return std::nullopt;
    }
    return numbers_[value & ~kNumberBit];
}

std::span<const uint32_t> CSheet::RowCells(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
        return {};
    }
    return rows_[static_cast<size_t>(row)];
}

void CSheet::ClearCell(size_t row, size_t column) {
    // Clearing outside the stored cells changes nothing, and a cleared row keeps its length.
    if (row < rows_.size() && column < rows_[row].size()) {
        Count(rows_[row][column], -1);
        rows_[row][column] = kNoCell;
    }
}

}  // namespace pelorane::recording
