// Writes the workbooks that the interoperability check reads with other programs (xlrd,
// LibreOffice), each with a JSON file of the cells it must find.
//
// Usage: xls_interop_writer OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CellTable.h"
#include "ExportDay.h"
#include "MissingHourDay.h"
#include "RkEdgeCases.h"
#include "recording/DataWorkbook.h"
#include "recording/XlsWriter.h"

namespace {

using pelorane::base::Status;
using pelorane::recording::CDataWorkbook;
using pelorane::recording::CellValues;
using pelorane::recording::CSheet;
using pelorane::recording::CXlsWriter;
using pelorane::recording::testing::FillRkEdgeSheet;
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

// What the reader must find: `members`, JSON text of the case's members after the sheet name.
bool WriteExpectation(const std::filesystem::path& folder, const std::string& name,
                      const std::string& sheetName, const std::string& members) {
    std::ofstream json(folder / (name + ".json"));
    json << "{\"sheet\": " << JsonString(sheetName) << ", " << members << "}\n";
    return bool(json);
}

std::string CellsJson(const std::vector<Cell>& cells) {
    std::string json = "\"cells\": [";
    for (size_t i = 0; i < cells.size(); ++i) {
        json += (i ? ",\n[" : "\n[") + std::to_string(cells[i].row) + ", " +
                std::to_string(cells[i].column) + ", " + JsonString(cells[i].text) + "]";
    }
    return json + "]";
}

// Every cell of the sheet: its texts, and its numbers as [row, column, decimals shown,
// the value as a hexadecimal float].
std::string SheetJson(const CSheet& sheet) {
    std::vector<Cell> texts;
    std::string numbers = ", \"numbers\": [";
    for (int row = 0; row < sheet.RowCount(); ++row) {
        const int columns = static_cast<int>(sheet.RowCells(row).size());
        for (int column = 0; column < columns; ++column) {
            if (const auto text = sheet.Cell(row, column)) {
                texts.push_back({row, column, std::string(*text)});
            } else if (const auto number = sheet.NumberCell(row, column)) {
                char exact[40];
                std::snprintf(exact, sizeof exact, "%a", number->value);
                numbers += (numbers.back() == '[' ? "\n[" : ",\n[") + std::to_string(row) + ", " +
                           std::to_string(column) + ", " + std::to_string(number->decimals) +
                           ", \"" + exact + "\"]";
            }
        }
    }
    return CellsJson(texts) + numbers + "]";
}

bool Failed(const std::string& name, const Status& status) {
    if (status.ok()) return false;
    std::fprintf(stderr, "%s: %s\n", name.c_str(), status.message().c_str());
    return true;
}

bool WriteCase(const std::filesystem::path& folder, const std::string& name, CSheet& sheet,
               const std::vector<Cell>& cells, const std::string& pattern = {}) {
    for (const Cell& cell : cells) {
        if (Failed(name, sheet.SetCell(cell.row, cell.column, cell.text))) return false;
    }
    if (Failed(name, CXlsWriter().WriteFile(folder / (name + ".xls"), sheet))) return false;
    return WriteExpectation(folder, name, sheet.Name(),
                            pattern.empty() ? CellsJson(cells) : pattern);
}

bool Mixed(const std::filesystem::path& folder) {
    CSheet sheet;
    sheet.SetName("Données ℃");
    return WriteCase(folder, "mixed", sheet,
                     {{0, 0, "SN: 123456789012,Model: 2000"},
                      {1, 0, "Time"},
                      {1, 9, "T(°C)"},
                      {1, 25, "Tambt(℃)"},
                      {1, 51, "DCIt(mA)"},
                      {2, 0, "2024-05-01 06-12-00"},
                      {2, 1, "350.5"},
                      {3, 1, "350.5"},
                      {4, 3, "确认退出监控吗?"},
                      {5, 2, "sun ☀ and 🔆"},
                      {6, 4, "Größe ÿ"},
                      {7, 13, "  5"},
                      {9, 255, "last column"}});
}

// Strings placed so that the 8224-byte record limit falls inside them or at their start,
// including the longest texts a cell holds, which span up to nine records.
bool Continue(const std::filesystem::path& folder) {
    constexpr size_t kFirstRecordRoom = 8224 - 8 - 3;
    const std::vector<std::string> texts = {
        Repeat("a", 9000),
        "after",
        Repeat("b", kFirstRecordRoom),
        "exact fill",
        Repeat("℃", 5000),
        "℃",
        Repeat("e", 8000),
        Repeat("°℃", 300),
        "z",
        Repeat("℃", CSheet::kMaxTextLength),
        Repeat("f", CSheet::kMaxTextLength),
        Repeat("🔆", CSheet::kMaxTextLength / 2),
        "end",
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
// numbers where the sheet has them, and nothing where a value is missing.
bool MissingHour(const std::filesystem::path& folder, const std::string& name, CellValues values) {
    const MissingHourDay day;
    const auto request = day.HistoryRequest((folder / name).string());
    CSheet sheet;
    if (Failed(name, CDataWorkbook::Write(day.store(), request, nullptr, values)) ||
        Failed(name, CDataWorkbook::Fill(day.store(), request, sheet, nullptr, values))) {
        return false;
    }
    std::string empty = ", \"empty\": [";
    for (int row = 2; row < sheet.RowCount(); ++row) {
        for (int column = 1; column < 52; ++column) {
            if (MissingHourDay::HoldsValue(row - 2, column)) continue;
            empty += (empty.back() == '[' ? "[" : ", [") + std::to_string(row) + ", " +
                     std::to_string(column) + "]";
        }
    }
    return WriteExpectation(folder, name, sheet.Name(), SheetJson(sheet) + empty + "]");
}

// Numbers at the edges of the RK forms, in every grouping of cell records.
bool RkEdges(const std::filesystem::path& folder) {
    CSheet sheet;
    FillRkEdgeSheet(sheet);
    if (Failed("rk_edges", CXlsWriter().WriteFile(folder / "rk_edges.xls", sheet))) return false;
    return WriteExpectation(folder, "rk_edges", sheet.Name(), SheetJson(sheet));
}

// The largest export (65530 x 52, the export benchmark's day) written the way the program
// exports; its cells are listed in a table (see CellTable.h), too many for JSON.
bool FullExport(const std::filesystem::path& folder) {
    using namespace pelorane;
    base::CVirtualClock clock(1750000000);
    store::CTestResult store(base::ModelFamily::ThreePhase, clock);
    bench::FillStore(store, clock, 65530, 1000);
    const base::WorkbookRequest request =
        bench::WholeStoreRequest((folder / "export_full").string());
    CSheet sheet;
    if (Failed("export_full", CDataWorkbook::Write(store, request, nullptr, CellValues::Numbers)) ||
        Failed("export_full",
               CDataWorkbook::Fill(store, request, sheet, nullptr, CellValues::Numbers))) {
        return false;
    }
    std::ofstream table(folder / "export_full.tsv");
    if (!bench::WriteCellTable(sheet, table)) return false;
    return WriteExpectation(folder, "export_full", sheet.Name(), "\"table\": \"export_full.tsv\"");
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
                    MissingHour(folder, "export", CellValues::Numbers) && RkEdges(folder) &&
                    FullExport(folder) && Full(folder);
    return ok ? 0 : 1;
}
