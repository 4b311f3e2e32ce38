#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "workbook/SheetTable.h"

namespace pelorane::workbook {

// Walks the records of one query result. Every operation leaves its outcome in statusText:
// "Success", "Invalid Record" when there is no record set, or an error description.
class RecordsetCursor {
public:
    RecordsetCursor() = default;
    explicit RecordsetCursor(SheetTable table);

    bool HasRecordSet() const { return table_.has_value(); }

    // Non-zero ends a reading loop: -1 past the last record or without a record set.
    int AtEnd();
    // 0 on success, -1 without a record set, -2 when moving past the end.
    int MoveFirst();
    int MoveNext();

    // The field's value as text (numbers in their written form); an empty cell leaves the
    // buffer unchanged. False when the field or the current record does not exist.
    bool FieldText(const std::string& fieldName, std::string& buffer);

    // The field's value as a number; a number stored as text counts as that number. An empty
    // cell leaves `value` unchanged. A text that is no number is treated as an empty cell, and
    // statusText names the field, so one bad cell cannot shift the rows of later columns.
    // False when the field or the current record does not exist.
    bool FieldNumber(const std::string& fieldName, std::optional<double>& value);

    const std::string& statusText() const { return statusText_; }

private:
    const Cell* CurrentCell(const std::string& fieldName);

    std::optional<SheetTable> table_;
    std::size_t row_ = 0;
    std::string statusText_ = "Success";
};

}  // namespace pelorane::workbook
