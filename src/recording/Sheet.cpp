#include "recording/Sheet.h"

#include "recording/CellName.h"
#include "recording/Utf8.h"

namespace pelorane::recording {
namespace {

Status CheckText(int row, int column, std::string_view text) {
    const std::optional<size_t> length = Utf16Length(text);
    if (length && *length <= CSheet::kMaxTextLength) {
        return Status::Ok();
    }
    const std::string cell =
        "Cell " + CellName(static_cast<unsigned>(column), static_cast<unsigned>(row) + 1);
    if (!length) {
        return Status::Error(cell + ": the text is not valid UTF-8");
    }
    return Status::Error(cell + ": the text has " + std::to_string(*length) +
                         " characters, a cell holds at most " +
                         std::to_string(CSheet::kMaxTextLength));
}

}  // namespace

CSheet::CSheet() : name_("Sheet1") {}

Status CSheet::SetName(std::string_view name) {
    std::u16string units;
    const auto fail = [&](const std::string& why) {
        return Status::Error("Sheet name \"" + std::string(name) + "\" " + why);
    };
    if (!Utf8ToUtf16(name, units)) {
        return fail("is not valid UTF-8");
    }
    if (units.empty() || units.size() > kMaxNameLength) {
        return fail("must have 1 to " + std::to_string(kMaxNameLength) + " characters");
    }
    if (name.find_first_of(":\\/?*[]") != std::string_view::npos) {
        return fail("must not contain any of : \\ / ? * [ ]");
    }
    if (name.front() == '\'' || name.back() == '\'') {
        return fail("must not begin or end with an apostrophe");
    }
    name_ = std::string(name);
    return Status::Ok();
}

Status CSheet::SetCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        return Status::Error("Cell at row " + std::to_string(row) + ", column " +
                             std::to_string(column) + " is outside the sheet: rows go from 0 to " +
                             std::to_string(kMaxRows - 1) + " and columns from 0 to " +
                             std::to_string(kMaxColumns - 1));
    }
    if (Status checked = CheckText(row, column, text); !checked.ok()) {
        return checked;
    }
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(column);
    if (text.empty()) {
        ClearCell(r, c);
        return Status::Ok();
    }
    if (rows_.size() <= r) {
        rows_.resize(r + 1);
    }
    std::vector<uint32_t>& cells = rows_[r];
    if (cells.size() <= c) {
        cells.resize(c + 1, kNoCell);
    }
    if (cells[c] == kNoCell) {
        ++cellCount_;
    }
    cells[c] = texts_.Intern(text);
    return Status::Ok();
}

std::optional<std::string_view> CSheet::Cell(int row, int column) const {
    const std::span<const uint32_t> cells = RowTexts(row);
    if (column < 0 || static_cast<size_t>(column) >= cells.size() ||
        cells[static_cast<size_t>(column)] == kNoCell) {
        return std::nullopt;
    }
    return texts_.Texts()[cells[static_cast<size_t>(column)]];
}

std::span<const uint32_t> CSheet::RowTexts(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) {
        return {};
    }
    return rows_[static_cast<size_t>(row)];
}

void CSheet::ClearCell(size_t row, size_t column) {
    if (row < rows_.size() && column < rows_[row].size() && rows_[row][column] != kNoCell) {
        rows_[row][column] = kNoCell;
        --cellCount_;
    }
}

}  // namespace pelorane::recording
