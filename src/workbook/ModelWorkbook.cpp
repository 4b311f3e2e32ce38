/*
 * Loads a family's model workbook into columns of text. Load opens the file, reads the parameter
 * sheet and then the model sheet into fixed slots of sheetColumns_, and closes it. Number fields
 * are kept as two-decimal text, and blank ones as empty text. The first status other than
 * "Success" is kept and later ones are ignored. ParameterDefault and ModelCodeOf later look up
 * rows in these columns.
 */
#include "workbook/ModelWorkbook.h"

#include <charconv>
#include <cmath>

#include "workbook/GridStandards.h"
#include "workbook/ParameterNames.h"
#include "workbook/WorkbookLocator.h"

namespace pelorane::workbook {

namespace {

// The only status text that counts as no failure.
constexpr const char* kSuccess = "Success";

// Column indexes within the model sheet's slot.
constexpr int kNameColumn = 1;
// These match the field positions in LoadModelSheet's specs: Name is 1, Code is 2 and Code-Old is
// 5.
constexpr int kCodeColumn = 2;
constexpr int kOldCodeColumn = 5;

// 3.14159 gives "3.14" and 230 gives "230.00". A value too long for 64 bytes, such as 1e300, makes
// to_chars fail, and the empty result later reads as a blank cell.
std::string TwoDecimals(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc{}) {
        return {};
    }
    return {buffer, result.ptr};
}

// The decimal number a stored text starts with. An empty text is a cell the workbook left
// blank: no value, so the caller keeps what it has rather than taking 0.
std::optional<double> LeadingDecimal(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    // from_chars reads only the leading number, so "12.5 V" gives 12.5. Text that does not start
    // with a number, such as "abc", gives 0.0 rather than no value.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}

}  // namespace

// The family's fixed standard order becomes the order of the parameter sheet's standard columns.
ModelWorkbook::ModelWorkbook(base::ModelFamily family)
    : family_(family), standardNames_(workbook::StandardNamesOf(family)) {}

const std::vector<std::string>& ModelWorkbook::parameterNames() const {
    return ParameterNamesOf(family_);
}

// An index out of range returns one shared empty vector, so a lookup sees no rows.
const std::vector<std::string>& ModelWorkbook::sheetColumn(int index) const {
    static const std::vector<std::string> none;
    return index >= 0 && index < kColumnCount ? sheetColumns_[static_cast<std::size_t>(index)]
                                              : none;
}

// The first status that is not kSuccess sticks. If a query reports an error and a later call
// reports "Success", the error is the one kept.
void ModelWorkbook::NoteStatus(const std::string& status) {
    if (failed_) {
        return;
    }
    statusText_ = status;
    failed_ = status != kSuccess;
}

// Looks for the family's workbook file name in the given data folders.
bool ModelWorkbook::Open(const std::vector<std::filesystem::path>& dataFolders) {
    return OpenFile(LocateWorkbook(WorkbookFileName(family_), dataFolders));
}

bool ModelWorkbook::OpenFile(const std::filesystem::path& path) {
    const bool opened =
        connection_.OpenWorkbook(path.string(), {sheetNames_.begin(), sheetNames_.end()});
    NoteStatus(connection_.statusText());
    return opened;
}

// A failed open has already recorded its status, so no query runs.
RecordsetCursor ModelWorkbook::QuerySheet(const std::string& sheetName) {
    if (!connection_.IsOpen()) {
        return {};  // the open already failed and said why
    }
    RecordsetCursor cursor = connection_.RunQuery(WorkbookConnection::SheetQuery(sheetName));
    NoteStatus(connection_.statusText());
    return cursor;
}

// The specs are Parameter, min, max and then one number per standard, so standard k is field 3 +
// k. For the single-phase family, "G83" at index 3 is field 6.
void ModelWorkbook::LoadParameterSheet() {
    std::vector<ColumnSpec> specs = {
        {"Parameter", ColumnSpec::Text}, {"min", ColumnSpec::Number}, {"max", ColumnSpec::Number}};
    for (const auto& name : standardNames_) {
        specs.push_back({name, ColumnSpec::Number});
    }
    RecordsetCursor cursor = QuerySheet(sheetNames_[0]);
    ReadSheet(kParameterSlot, cursor, specs);
}

void ModelWorkbook::LoadModelSheet() {
    const std::vector<ColumnSpec> specs = {
        {"Model", ColumnSpec::Text},    {"Name", ColumnSpec::Text},
        {"Code", ColumnSpec::Number},   {"Power", ColumnSpec::Number},
        {"Standard", ColumnSpec::Text}, {"Code-Old", ColumnSpec::Text}};
    RecordsetCursor cursor = QuerySheet(sheetNames_[1]);
    ReadSheet(kModelSlot, cursor, specs);
}

void ModelWorkbook::Close() {
    connection_.Close();
}

// When Open fails, the sheets are not read, and the status the open recorded decides the result.
bool ModelWorkbook::Load(const std::vector<std::filesystem::path>& dataFolders) {
    if (Open(dataFolders)) {
        LoadParameterSheet();
        LoadModelSheet();
        Close();
    }
    return statusText_ == kSuccess;
}

// AtEnd returns 0 while records remain. Reading stops at the first record that ReadRecord refuses.
void ModelWorkbook::ReadSheet(int slot, RecordsetCursor& cursor,
                              std::span<const ColumnSpec> specs) {
    if (cursor.AtEnd() == 0) {
        cursor.MoveFirst();
    }
    while (cursor.AtEnd() == 0) {
        if (!ReadRecord(slot, cursor, specs)) {
            break;
        }
        cursor.MoveNext();
    }
    // Without a record set the cursor's own status is recorded, which keeps the first failure if
    // one came earlier.
    if (!cursor.HasRecordSet()) {
        NoteStatus(cursor.statusText());
    }
}

// False stops the reading of the sheet: a missing text field means the sheet is not the
// one expected. A missing number field only ends this record.
bool ModelWorkbook::ReadRecord(int slot, RecordsetCursor& cursor,
                               std::span<const ColumnSpec> specs) {
    for (std::size_t i = 0; i < specs.size(); ++i) {
        std::string buffer;
        if (specs[i].kind == ColumnSpec::Text) {
            if (!cursor.FieldText(specs[i].fieldName, buffer)) {
                NoteStatus(cursor.statusText());
                return false;
            }
        } else if (specs[i].kind == ColumnSpec::Number) {
            std::optional<double> value;
            // The status is noted whether or not the number was read.
            const bool read = cursor.FieldNumber(specs[i].fieldName, value);
            NoteStatus(cursor.statusText());
            if (!read) {
                return true;
            }
            // A blank number cell is stored as empty text, which LeadingDecimal later turns into
            // no value.
            buffer = value ? TwoDecimals(*value) : std::string{};
        } else {
            continue;
        }
        // Field i of slot s goes to column s * kSlotWidth + i.
        AppendToColumn(slot * kSlotWidth + static_cast<int>(i), std::move(buffer));
    }
    return true;
}

// A column index outside kColumnCount is dropped.
void ModelWorkbook::AppendToColumn(int index, std::string text) {
    if (index >= 0 && index < kColumnCount) {
        sheetColumns_[static_cast<std::size_t>(index)].push_back(std::move(text));
    }
}

// Takes the first row whose name matches the parameter, sets value and returns 0. Every other case
// returns -1 and leaves value unchanged.
int ModelWorkbook::ParameterDefault(int parameter, int standard, double& value) const {
    const auto& names = parameterNames();
    if (parameter < 0 || parameter >= static_cast<int>(names.size()) || standard < 0 ||
        standard >= static_cast<int>(standardNames_.size())) {
        return -1;
    }
    const auto& nameColumn = sheetColumn(kParameterSlot * kSlotWidth);
    const auto& valueColumn = sheetColumn(kParameterSlot * kSlotWidth + 3 + standard);
    for (std::size_t row = 0; row < nameColumn.size(); ++row) {
        if (nameColumn[row] != names[static_cast<std::size_t>(parameter)]) {
            continue;
        }
        if (row >= valueColumn.size()) {
            return -1;
        }
        const auto number = LeadingDecimal(valueColumn[row]);
        if (!number) {
            return -1;
        }
        value = *number;
        return 0;
    }
    return -1;
}

// Scheme 2011 keys on the old code column and scheme 2010 on the name column; any other year finds
// nothing. Rows with an empty code are skipped. The code text is stored with two decimals, and
// from_chars stops at the point, so "1234.00" gives 1234.
int ModelWorkbook::ModelCodeOf(std::string_view text, int schemeYear) const {
    const int keyIndex = schemeYear == 2011   ? kOldCodeColumn
                         : schemeYear == 2010 ? kNameColumn
                                              : -1;
    if (keyIndex < 0) {
        return kNotFound;
    }
    const auto& keys = sheetColumn(kModelSlot * kSlotWidth + keyIndex);
    const auto& codes = sheetColumn(kModelSlot * kSlotWidth + kCodeColumn);
    for (std::size_t row = 0; row < codes.size() && row < keys.size(); ++row) {
        if (keys[row] != text || codes[row].empty()) {
            continue;
        }
        int code = 0;
        std::from_chars(codes[row].data(), codes[row].data() + codes[row].size(), code);
        return code;
    }
    return kNotFound;
}

ProductCodeResult ModelWorkbook::DecodeProductCode(std::string& code) const {
    // Passes ModelCodeOf to the free DecodeProductCode as its lookup from model text and scheme
    // year to code.
    return workbook::DecodeProductCode(code, [this](std::string_view text, int schemeYear) {
        return ModelCodeOf(text, schemeYear);
    });
}

}  // namespace pelorane::workbook
