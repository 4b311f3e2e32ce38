/*
 * Opens an .xls file with FreeXL, reads the sheet count and the first worksheet's name and size,
 * and copies every cell of that sheet into the ReadBack grids. Text cells go to cells. Number
 * cells go to numbers and also get a placeholder text in cells, so a test can tell a number from
 * text. A failing FreeXL call stops the read and leaves a message in error, with the grids filled
 * only as far as the read got.
 */
#include "FreeXlReader.h"

#include <freexl.h>

namespace pelorane::recording::testing {

ReadBack ReadWithFreeXl(const std::string& path) {
    ReadBack result;
    const void* handle = nullptr;
    if (const int rc = freexl_open(path.c_str(), &handle); rc != FREEXL_OK) {
        result.error = "freexl_open failed: " + std::to_string(rc);
        return result;
    }
    unsigned info = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info);
    result.sheetCount = info;
    const char* name = nullptr;
    unsigned short columns = 0;
    if (freexl_get_worksheet_name(handle, 0, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &result.rows, &columns) != FREEXL_OK) {
        result.error = "FreeXL could not select the first sheet";
        // The handle is open from here on, so every return after the open must close it; the open
        // failure above returns before there is anything to close.
        freexl_close(handle);
        return result;
    }
    result.sheetName = name ? name : "";
    result.columns = columns;
    result.cells.assign(result.rows, std::vector<std::optional<std::string>>(columns));
    result.numbers.assign(result.rows, std::vector<std::optional<double>>(columns));
    // The row condition ends the whole read after a failed cell, because the break below leaves
    // only the column loop.
    for (unsigned row = 0; row < result.rows && result.error.empty(); ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) {
                result.error = "freexl_get_cell_value failed";
                break;
            }
            if (value.type == FREEXL_CELL_SST_TEXT || value.type == FREEXL_CELL_TEXT) {
                result.cells[row][column] = value.value.text_value;
            } else if (value.type != FREEXL_CELL_NULL) {
                if (value.type == FREEXL_CELL_DOUBLE)
                    result.numbers[row][column] = value.value.double_value;
                // Integer cells are stored as double, so a test compares both number kinds the
                // same way.
                if (value.type == FREEXL_CELL_INT)
                    result.numbers[row][column] = value.value.int_value;
                result.cells[row][column] = "<not text: type " + std::to_string(value.type) + ">";
            }
        }
    }
    freexl_close(handle);
    return result;
}

}  // namespace pelorane::recording::testing
