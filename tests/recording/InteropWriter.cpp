// Writes the workbooks that the interoperability check reads with other programs (xlrd,
// LibreOffice), each with a JSON file of the cells it must find.
//
// Usage: xls_interop_writer OUTPUT_FOLDER
#include "MissingHourDay.h"
#include "recording/DataWorkbook.h"
#include "recording/XlsWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pelorane::recording::CDataWorkbook;
using pelorane::recording::CellValues;
using pelorane::recording::CSheet;
using pelorane::recording::CXlsWriter;
using pelorane::recording::Status;
using pelorane::recording::testing::MissingHourDay;

std::string Repeat(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

struct Cell {
    int row;
    int column;
    std::string text;
};

// What the reader must find: the cells, listed unless `pattern` describes them, and any
// further members of the case (`extra`, JSON text beginning with a comma).
bool WriteExpectation(const std::filesystem::path& folder, const std::string& name,
                      const std::string& sheetName, const std::vector<Cell>& cells,
                      const std::string& pattern, const std::string& extra = {}) {
    std::ofstream json(folder / (name + ".json"));
    json << "{\"sheet\": " << JsonString(sheetName);
    if (!pattern.empty()) {
        json << ", " << pattern << "}\n";
        return bool(json);
    }
    json << ", \"cells\": [";
    for (size_t i = 0; i < cells.size(); ++i) {
        json << (i ? ",\n" : "\n") << "[" << cells[i].row << ", " << cells[i].column << ", "
             << JsonString(cells[i].text) << "]";
    }
    json << "]" << extra << "}\n";
    return bool(json);
}

bool WriteCase(const std::filesystem::path& folder, const std::string& name, CSheet& sheet,
               const std::vector<Cell>& cells, const std::string& pattern = {}) {
    for (const Cell& cell : cells) {
        if (Status status = sheet.SetCell(cell.row, cell.column, cell.text); !status.ok()) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), status.message().c_str());
            return false;
        }
    }
    if (Status status = CXlsWriter().WriteFile(folder / (name + ".xls"), sheet); !status.ok()) {
        std::fprintf(stderr, "%s\n", status.message().c_str());
        return false;
    }
    return WriteExpectation(folder, name, sheet.Name(), cells, pattern);
}

bool Mixed(const std::filesystem::path& folder) {
    CSheet sheet;
    sheet.SetName("Données ℃");
    return WriteCase(folder, "mixed", sheet,
                     {{0, 0, "SN: 123456789012,Model: 2000"},
                      {1, 0, "Time"}, {1, 9, "T(°C)"}, {1, 25, "Tambt(℃)"}, {1, 51, "DCIt(mA)"},
                      {2, 0, "2024-05-01 06-12-00"}, {2, 1, "350.5"}, {3, 1, "350.5"},
                      {4, 3, "确认退出监控吗?"}, {5, 2, "sun ☀ and 🔆"}, {6, 4, "Größe ÿ"},
                      {7, 13, "  5"}, {9, 255, "last column"}});
}

// Strings placed so that the 8224-byte record limit falls inside them or at their start,
// including the longest texts a cell holds, which span up to nine records.
bool Continue(const std::filesystem::path& folder) {
    constexpr size_t kFirstRecordRoom = 8224 - 8 - 3;
    const std::vector<std::string> texts = {
        Repeat("a", 9000), "after",
        Repeat("b", kFirstRecordRoom), "exact fill",
        Repeat("℃", 5000), "℃",
        Repeat("e", 8000), Repeat("°℃", 300), "z",
        Repeat("℃", CSheet::kMaxTextLength), Repeat("f", CSheet::kMaxTextLength),
        Repeat("🔆", CSheet::kMaxTextLength / 2), "end",
    };
    std::vector<Cell> cells;
    for (size_t i = 0; i < texts.size(); ++i) {
        cells.push_back({static_cast<int>(i), static_cast<int>(i % 3), texts[i]});
    }
    CSheet sheet;
    return WriteCase(folder, "continue", sheet, cells);
}

bool Sweep(const std::filesystem::path& folder) {
    std::vector<Cell> cells;
    for (int i = 0; i < 4000; ++i) {
        const size_t length = static_cast<size_t>(i % 300) + 1;
        const bool wide = (i / 300) % 2 == 1;
        cells.push_back({i / 10, i % 10, Repeat(wide ? "ж" : "q", length) + std::to_string(i)});
    }
    CSheet sheet;
    return WriteCase(folder, "sweep", sheet, cells);
}

bool Empty(const std::filesystem::path& folder) {
    CSheet sheet;
    return WriteCase(folder, "empty", sheet, {});
}

// 65530 x 52 distinct texts "r<row>c<column>": 3.4 million strings, about 90 MB.
bool Full(const std::filesystem::path& folder) {
    CSheet sheet;
    for (int row = 0; row < 65530; ++row) {
        for (int column = 0; column < 52; ++column) {
            sheet.SetCell(row, column, "r" + std::to_string(row) + "c" + std::to_string(column));
        }
    }
    return WriteCase(folder, "full", sheet, {}, "\"rows\": 65530, \"columns\": 52");
}

// A day's history file (texts) or export (numbers as numbers) with an hour of values the
// inverter marked as not available. The reader must find the cells of the workbook's sheet,
// numbers where the sheet has them (with the digits they show), and nothing where a value
// is missing.
bool MissingHour(const std::filesystem::path& folder, const std::string& name, CellValues values) {
    const MissingHourDay day;
    const auto request = day.HistoryRequest((folder / name).string());
    if (Status status = CDataWorkbook::Write(day.store(), request, nullptr, values); !status.ok()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), status.message().c_str());
        return false;
    }
    CSheet sheet;
    if (Status status = CDataWorkbook::Fill(day.store(), request, sheet, nullptr, values); !status.ok()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), status.message().c_str());
        return false;
    }
    std::vector<Cell> cells;
    std::string numbers = ", \"numbers\": [";
    std::string empty = ", \"empty\": [";
    for (int row = 0; row < sheet.RowCount(); ++row) {
        const auto rowCells = sheet.RowCells(row);
        for (size_t column = 0; column < rowCells.size(); ++column) {
            if (const auto text = sheet.Cell(row, static_cast<int>(column))) {
                cells.push_back({row, static_cast<int>(column), std::string(*text)});
            } else if (const auto number = sheet.NumberCell(row, static_cast<int>(column))) {
                char shown[64];
                std::snprintf(shown, sizeof shown, "%.*f", number->decimals, number->value);
                numbers += (numbers.back() == '[' ? "[" : ", [") + std::to_string(row) + ", " +
                           std::to_string(column) + ", " + JsonString(shown) + "]";
            }
        }
        for (int column = 1; row >= 2 && column < 52; ++column) {
            if (MissingHourDay::HoldsValue(row - 2, column)) continue;
            empty += (empty.back() == '[' ? "[" : ", [") + std::to_string(row) + ", " +
                     std::to_string(column) + "]";
        }
    }
    return WriteExpectation(folder, name, sheet.Name(), cells, {}, numbers + "]" + empty + "]");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool ok = Mixed(folder) && Continue(folder) && Sweep(folder) && Empty(folder) &&
                    MissingHour(folder, "missing_hour", CellValues::Texts) &&
                    MissingHour(folder, "export", CellValues::Numbers) && Full(folder);
    return ok ? 0 : 1;
}
