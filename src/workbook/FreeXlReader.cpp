/*
 * Opens an .xls workbook through FreeXL, refuses it if it carries a password, then walks its
 * worksheets in workbook order and reads each requested one into a SheetTable. In that table the
 * first row becomes the field names and every later row becomes a record of Cells. Each failing
 * library call becomes a ReadError that carries the code, a fixed meaning text, the source tag and
 * a description naming the file, sheet or cell. The Handle guard closes the library handle on
 * every return. On false, `sheets` still holds the sheets read before the failure.
 */
#include "workbook/FreeXlReader.h"

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "workbook/ReadLimits.h"

namespace pelorane::workbook {

namespace {

// Source tag put into every ReadError this reader builds.
constexpr const char* kSource = "FreeXL";

// Maps a FreeXL return code to a user-facing sentence; several codes share one sentence, and any
// code not listed falls to "Unknown error.".
const char* MeaningOf(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND:
            return "The file does not exist or cannot be read.";
        case FREEXL_NULL_HANDLE:
        case FREEXL_INVALID_HANDLE:
            return "The workbook handle is not valid.";
        case FREEXL_INSUFFICIENT_MEMORY:
            return "Not enough memory to read the workbook.";
        case FREEXL_INVALID_CFBF_HEADER:
            return "The file is not a compound document (.xls).";
        case FREEXL_CFBF_READ_ERROR:
        case FREEXL_CFBF_SEEK_ERROR:
            return "The file is truncated or corrupt.";
        case FREEXL_CFBF_INVALID_SIGNATURE:
        case FREEXL_CFBF_INVALID_SECTOR_SIZE:
        case FREEXL_CFBF_EMPTY_FAT_CHAIN:
            return "The compound document header is corrupt.";
        case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
            return "The file allocation table is corrupt.";
        case FREEXL_BIFF_INVALID_BOF:
            return "The workbook stream has an invalid record.";
        case FREEXL_BIFF_INVALID_SST:
        case FREEXL_BIFF_ILLEGAL_SST_INDEX:
            return "The workbook's string table is corrupt.";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
            return "The file holds no workbook.";
        case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
            return "The worksheet is not in the workbook.";
        case FREEXL_INVALID_CHARACTER:
        case FREEXL_UNSUPPORTED_CHARSET:
            return "The workbook's text cannot be converted.";
        case FREEXL_ILLEGAL_CELL_ROW_COL:
            return "The cell lies outside the worksheet.";
        case FREEXL_ILLEGAL_RK_VALUE:
            return "A number cell is corrupt.";
        case FREEXL_INVALID_MINI_STREAM:
        case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
            return "The compound document's small-block stream is corrupt.";
        case FREEXL_CRAFTED_FILE:
            return "The file is severely corrupt.";
        default:
            return "Unknown error.";
    }
}

// Builds the error for a failing FreeXL call from its code, the sentence MeaningOf gives for that
// code and the caller's description.
ReadError LibraryError(int code, std::string description) {
    return {code, MeaningOf(code), kSource, std::move(description)};
}

// Date, datetime and time cells are read through text_value like text cells, so they keep the text
// form the library gives them. A text cell with a null pointer, and every other cell type, stay a
// default-constructed Cell.
Cell CellFrom(const FreeXL_CellValue& value) {
    Cell cell;
    switch (value.type) {
        case FREEXL_CELL_INT:
            cell.kind = Cell::Kind::Integer;
            cell.number = value.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            cell.kind = Cell::Kind::Number;
            cell.number = value.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (value.value.text_value != nullptr) {
                cell.kind = Cell::Kind::Text;
                cell.text = value.value.text_value;
            }
            break;
        default:
            break;
    }
    return cell;
}

// A field name is the text of its header cell; a number in the header row names the field
// by its written form.
std::string FieldNameOf(const Cell& cell) {
    if (cell.kind == Cell::Kind::Text) {
        return cell.text;
    }
    if (cell.kind == Cell::Kind::Empty) {
        return {};
    }
    // The longest 15-digit general form, such as -1.23456789012345e-308, is 22 characters, so 32
    // bytes hold it; a header cell of 2010 names the field "2010", and 0.1 names it "0.1".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, cell.number, std::chars_format::general, 15);
    return {buffer, result.ptr};
}

// Closes the library's handle on every path out of a read.
class Handle {
public:
    ~Handle() { freexl_close(handle_); }
    // Gives freexl_open the address where it stores the new handle.
    const void** Out() { return &handle_; }
    const void* get() const { return handle_; }

private:
    // Stays null until freexl_open sets it.
    const void* handle_ = nullptr;
};

// Builds the kTooLarge error used both for an oversized sheet and for a workbook that runs the
// reader out of memory while opening.
ReadError TooLarge(std::string description) {
    return {kTooLarge, "The workbook is too large for a model workbook.", kSource,
            std::move(description)};
}

// Reads the sheet made active by freexl_select_active_worksheet and appends to `table` without
// clearing it. Each record gets exactly `columns` cells. A cell that fails stops the read, and the
// table is left partly filled.
bool ReadActiveSheet(const void* handle, const std::string& name, std::size_t maxCells,
                     SheetTable& table, ReadError& error) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    int result = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (result != FREEXL_OK) {
        error = LibraryError(result, "Cannot read the worksheet's size.");
        return false;
    }
    // Rows count on their own as well: a sheet of no columns and four billion rows holds no
    // cell but would still be four billion records.
    if (rows > maxCells || static_cast<std::uint64_t>(rows) * columns > maxCells) {
        // The product is taken in 64 bits because rows times columns can pass 32 bits. With
        // maxCells at 1,000,000, a sheet of 2,000 rows by 600 columns is 1,200,000 cells and lands
        // here.
        error = TooLarge("The worksheet '" + name + "' spans " + std::to_string(rows) +
                         " rows of " + std::to_string(columns) + " columns; at most " +
                         std::to_string(maxCells) + " cells are read.");
        return false;
    }
    // A sheet of zero rows leaves the table with no field names and no records.
    for (unsigned int row = 0; row < rows; ++row) {
        std::vector<Cell> cells;
        cells.reserve(columns);
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            result = freexl_get_cell_value(handle, row, column, &value);
            if (result != FREEXL_OK) {
                // Adds one to row and column so the message counts from one, as a spreadsheet
                // does.
                error = LibraryError(result, "Cannot read row " + std::to_string(row + 1) +
                                                 ", column " + std::to_string(column + 1) + ".");
                return false;
            }
            cells.push_back(CellFrom(value));
        }
        // Only row 0 supplies field names, so every record has as many cells as there are names.
        if (row == 0) {
            for (const Cell& cell : cells) {
                table.fieldNames.push_back(FieldNameOf(cell));
            }
        } else {
            table.records.push_back(std::move(cells));
        }
    }
    return true;
}

bool CheckNotProtected(const void* handle, const std::string& path, ReadError& error) {
    unsigned int password = 0;
    const int result = freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password);
    if (result != FREEXL_OK) {
        error = LibraryError(result, "Cannot read the workbook " + path + ".");
        return false;
    }
    if (password == FREEXL_BIFF_OBFUSCATED) {
        error = {kPasswordProtected, "The workbook is password protected.", kSource,
                 "Cannot read the protected workbook " + path + "."};
        return false;
    }
    return true;
}

}  // namespace

bool ReadWithFreeXl(const std::string& path, const std::vector<std::string>& sheetNames,
                    std::vector<NamedSheet>& sheets, ReadError& error, std::size_t maxCells) {
    sheets.clear();
    Handle handle;
    // Cleared so the ENOMEM test below can only see a value set during freexl_open.
    errno = 0;
    int result = freexl_open(path.c_str(), handle.Out());
    // The reader's memory is bounded (kChildAddressSpace), and FreeXL takes memory for every
    // cell that the worksheets declare when it opens the file. When that fails inside a
    // record, FreeXL reports success with no workbook; only the allocator's ENOMEM tells why.
    const bool outOfMemory = result == FREEXL_INSUFFICIENT_MEMORY ||
                             (result == FREEXL_OK && handle.get() == nullptr && errno == ENOMEM);
    if (outOfMemory) {
        error = TooLarge("Cannot open the workbook " + path +
                         ": its worksheets declare more cells than the reader has memory for.");
        return false;
    }
    // Any other failure to open keeps the library's own code and meaning.
    if (result != FREEXL_OK) {
        error = LibraryError(result, "Cannot open the workbook " + path + ".");
        return false;
    }
    // Checked before any sheet is listed or selected, so no cell of a protected workbook is read.
    if (!CheckNotProtected(handle.get(), path, error)) {
        return false;
    }
    unsigned int count = 0;
    result = freexl_get_info(handle.get(), FREEXL_BIFF_SHEET_COUNT, &count);
    if (result != FREEXL_OK) {
        error = LibraryError(result, "Cannot count the worksheets of " + path + ".");
        return false;
    }
    // The bound keeps the cast on the next line from wrapping: a count above 65,536 stops after
    // index 65,535.
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const auto index = static_cast<unsigned short>(i);
        const char* name = nullptr;
        result = freexl_get_worksheet_name(handle.get(), index, &name);
        if (result != FREEXL_OK) {
            error = LibraryError(
                result, "Cannot select worksheet " + std::to_string(i + 1) + " of " + path + ".");
            return false;
        }
        NamedSheet sheet;
        // A null name becomes empty and then matches only an empty requested name.
        sheet.name = name != nullptr ? name : "";
        const bool wanted =
            std::find(sheetNames.begin(), sheetNames.end(), sheet.name) != sheetNames.end();
        // For a workbook whose sheets are "Param", "Model", "Param", with both names requested,
        // sheets 0 and 1 are read and sheet 2 is skipped.
        const bool readBefore =
            std::any_of(sheets.begin(), sheets.end(),
                        [&sheet](const NamedSheet& read) { return read.name == sheet.name; });
        if (!wanted || readBefore) {
            continue;
        }
        // Only requested sheets are selected and read, so an unwanted sheet is never measured
        // against maxCells.
        result = freexl_select_active_worksheet(handle.get(), index);
        if (result != FREEXL_OK) {
            error = LibraryError(
                result, "Cannot select worksheet " + std::to_string(i + 1) + " of " + path + ".");
            return false;
        }
        if (!ReadActiveSheet(handle.get(), sheet.name, maxCells, sheet.table, error)) {
            return false;
        }
        // The sheets arrive in the workbook's order, not in the order of sheetNames.
        sheets.push_back(std::move(sheet));
    }
    return true;
}

}  // namespace pelorane::workbook
