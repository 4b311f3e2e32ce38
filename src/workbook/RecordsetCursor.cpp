/*
 * Walks the records of one sheet table and hands out cell values by field name, either as text or
 * as a number. AtEnd, the moves and the field reads each replace statusText_ with "Success" or a
 * formatted error description, so the status read afterwards belongs to that call. A cursor built
 * without a table answers these calls with "Invalid Record". Rows are visited with MoveFirst, then
 * AtEnd and MoveNext in turn, and field reads find a value only while AtEnd gives 0.
 */
#include "workbook/RecordsetCursor.h"

#include <charconv>
#include <cmath>

#include "workbook/ReadError.h"

namespace pelorane::workbook {

namespace {

constexpr const char* kSuccess = "Success";
constexpr const char* kInvalidRecord = "Invalid Record";
constexpr const char* kSource = "RecordsetCursor";

// Gives up to 15 significant digits in the shorter of fixed or scientific form, so 2.5 reads "2.5"
// and 230.0 reads "230".
std::string NumberText(const Cell& cell) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, cell.number, std::chars_format::general, 15);
    return {buffer, result.ptr};
}

// Spaces and tabs around the number are ignored, and one leading '+' is skipped because from_chars
// rejects it. Leftover characters after the number, or an infinite or NaN result such as the text
// "inf", give no value.
std::optional<double> ParseNumberText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') {
        ++begin;
    }
    double number = 0.0;
    const auto result = std::from_chars(begin, end, number);
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

RecordsetCursor::RecordsetCursor(SheetTable table) : table_(std::move(table)) {}

// Returns -1 both at the end and for a cursor without a table; only the status text tells the two
// apart.
int RecordsetCursor::AtEnd() {
    if (!table_) {
        statusText_ = kInvalidRecord;
        return -1;
    }
    statusText_ = kSuccess;
    return row_ >= table_->records.size() ? -1 : 0;
}

int RecordsetCursor::MoveFirst() {
    if (!table_) {
        statusText_ = kInvalidRecord;
        return -1;
    }
    row_ = 0;
    statusText_ = kSuccess;
    return 0;
}

// The cursor may step to one past the last record, where AtEnd reports the end. A further step
// fails with -2 and leaves the row unchanged.
int RecordsetCursor::MoveNext() {
    if (!table_) {
        statusText_ = kInvalidRecord;
        return -1;
    }
    if (row_ >= table_->records.size()) {
        statusText_ = ErrorDescription({kNoCurrentRecord, "There is no current record.", kSource,
                                        "Cannot move past the last record."});
        return -2;
    }
    ++row_;
    statusText_ = kSuccess;
    return 0;
}

// The first column with an identical name wins. On success the status text is left as it was,
// which is why the field readers set it themselves. A record shorter than the field list answers
// with a shared empty cell that lives for the whole program.
const Cell* RecordsetCursor::CurrentCell(const std::string& fieldName) {
    if (!table_) {
        statusText_ = kInvalidRecord;
        return nullptr;
    }
    if (row_ >= table_->records.size()) {
        statusText_ = FieldErrorDescription({kNoCurrentRecord, "There is no current record.",
                                             kSource, "The cursor is past the last record."},
                                            fieldName);
        return nullptr;
    }
    const auto& names = table_->fieldNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == fieldName) {
            static const Cell empty;
            const auto& cells = table_->records[row_];
            return i < cells.size() ? &cells[i] : &empty;
        }
    }
    statusText_ = FieldErrorDescription({kNoSuchField, "The field is not in the record set.",
                                         kSource, "No column is named '" + fieldName + "'."},
                                        fieldName);
    return nullptr;
}

// An empty cell still succeeds but leaves buffer unchanged, so the caller's earlier content stands
// in for it.
bool RecordsetCursor::FieldText(const std::string& fieldName, std::string& buffer) {
    const Cell* cell = CurrentCell(fieldName);
    if (cell == nullptr) {
        return false;
    }
    statusText_ = kSuccess;
    if (cell->kind == Cell::Kind::Text) {
        buffer = cell->text;
    } else if (cell->kind != Cell::Kind::Empty) {
        buffer = NumberText(*cell);
    }
    return true;
}

// Text that is not a number returns true with the status text set to an error, and value stays
// untouched as for an empty cell. Only a missing table, row or field returns false.
bool RecordsetCursor::FieldNumber(const std::string& fieldName, std::optional<double>& value) {
    const Cell* cell = CurrentCell(fieldName);
    if (cell == nullptr) {
        return false;
    }
    statusText_ = kSuccess;
    if (cell->kind == Cell::Kind::Integer || cell->kind == Cell::Kind::Number) {
        value = cell->number;
    } else if (cell->kind == Cell::Kind::Text) {
        if (const auto number = ParseNumberText(cell->text)) {
            value = number;
        } else {
            statusText_ = FieldErrorDescription(
                {kNotANumber, "The cell holds text where a number belongs.", kSource,
                 "Record " + std::to_string(row_ + 1) + " holds '" + cell->text +
                     "'; it is read as an empty cell."},
                fieldName);
        }
    }
    return true;
}

}  // namespace pelorane::workbook
