#include "recording/WorkbookStream.h"

#include <algorithm>
#include <initializer_list>

#include "recording/BiffBuffer.h"
#include "recording/SstWriter.h"
#include "recording/Utf8.h"

namespace pelorane::recording {
namespace {

enum RecordType : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kDsf = 0x0161,
    kRrTabId = 0x013D,
    kWindowProtect = 0x0019,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kProt4Rev = 0x01AF,
    kProt4RevPass = 0x01BC,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kHideObj = 0x008D,
    kDate1904 = 0x0022,
    kPrecision = 0x000E,
    kRefreshAll = 0x01B7,
    kBookBool = 0x00DA,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kCalcMode = 0x000D,
    kCalcCount = 0x000C,
    kRefMode = 0x000F,
    kIteration = 0x0011,
    kDelta = 0x0010,
    kSaveRecalc = 0x005F,
    kPrintHeaders = 0x002A,
    kPrintGridLines = 0x002B,
    kGridSet = 0x0082,
    kGuts = 0x0080,
    kDefaultRowHeight = 0x0225,
    kWsBool = 0x0081,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
};

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint16_t kUtf16CodePage = 0x04B0;
// Readers expect the 15 style formats and the default cell format at 15.
constexpr int kStyleXfCount = 15;
constexpr uint16_t kDefaultCellXf = 15;
// Font 4 does not exist in BIFF: five records give the fonts 0, 1, 2, 3 and 5.
constexpr int kFontCount = 5;
constexpr uint64_t kMaxStreamSize = 0x80000000u;
// Number formats from 164 on are the workbook's own; one per count of decimals, each with
// its cell format after the default one.
constexpr uint16_t kFirstOwnFormat = 164;
constexpr uint16_t kFirstNumberXf = kDefaultCellXf + 1;

void Numbers16(CBiffBuffer& out, uint16_t type, std::initializer_list<uint16_t> values) {
    out.BeginRecord(type);
    for (const uint16_t value : values) {
        out.U16(value);
    }
    out.EndRecord();
}

void Bof(CBiffBuffer& out, uint16_t substream) {
    out.BeginRecord(kBof);
    out.U16(kBiff8);
    out.U16(substream);
    out.U16(0x0DBB);  // build and year of the application that wrote the file
    out.U16(0x07CC);
    out.U32(0);  // file history flags
    out.U32(6);  // lowest BIFF version that reads every record: 8
    out.EndRecord();
}

// A string with an 8-bit length, as sheet and font names are stored.
void ShortString(CBiffBuffer& out, std::string_view text) {
    std::u16string units;
    Utf8ToUtf16(text, units);
    const bool wide = std::any_of(units.begin(), units.end(), [](char16_t u) { return u > 0xFF; });
    out.U8(static_cast<uint8_t>(units.size()));
    out.U8(wide ? 1 : 0);
    for (const char16_t unit : units) {
        wide ? out.U16(static_cast<uint16_t>(unit)) : out.U8(static_cast<uint8_t>(unit));
    }
}

void BookSettings(CBiffBuffer& out) {
    Numbers16(out, kCodePage, {kUtf16CodePage});
    Numbers16(out, kDsf, {0});
    Numbers16(out, kRrTabId, {1});
    Numbers16(out, kWindowProtect, {0});
    Numbers16(out, kProtect, {0});
    Numbers16(out, kPassword, {0});
    Numbers16(out, kProt4Rev, {0});
    Numbers16(out, kProt4RevPass, {0});
    // Window position and size in twips, horizontal and vertical scroll bars and sheet
    // tabs shown, first sheet active and selected, tab bar 60% of the width.
    Numbers16(out, kWindow1, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 600});
    Numbers16(out, kBackup, {0});
    Numbers16(out, kHideObj, {0});
    Numbers16(out, kDate1904, {0});
    Numbers16(out, kPrecision, {1});
    Numbers16(out, kRefreshAll, {0});
    Numbers16(out, kBookBool, {0});
}

void Fonts(CBiffBuffer& out) {
    for (int i = 0; i < kFontCount; ++i) {
        out.BeginRecord(kFont);
        out.U16(200);     // height in twips: 10 points
        out.U16(0);       // not italic, not struck out
        out.U16(0x7FFF);  // the window text colour
        out.U16(400);     // normal weight
        out.U16(0);       // no super- or subscript
        out.U8(0);        // not underlined
        out.U8(0);        // family
        out.U8(0);        // character set
        out.U8(0);
        ShortString(out, "Arial");
        out.EndRecord();
    }
}

void Xf(CBiffBuffer& out, uint16_t font, uint16_t typeAndParent, uint8_t unusedAttributes,
        uint16_t numberFormat = 0) {
    out.BeginRecord(kXf);
    out.U16(font);
    out.U16(numberFormat);  // 0: General
    out.U16(typeAndParent);
    out.U8(0x20);  // aligned at the bottom, general horizontal alignment
    out.U8(0);     // no rotation
    out.U8(0);     // no indent
    out.U8(unusedAttributes);
    out.U32(0);  // no borders
    out.U32(0);
    out.U16(0x20C0);  // pattern colours: the system foreground and background
    out.EndRecord();
}

// "0", "0.0", "0.00", ...: a number shows the digits of the text it was read from.
void NumberFormats(CBiffBuffer& out) {
    for (int decimals = 0; decimals <= CSheet::kMaxDecimals; ++decimals) {
        const std::string code =
            decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
        out.BeginRecord(kFormat);
        out.U16(static_cast<uint16_t>(kFirstOwnFormat + decimals));
        out.U16(static_cast<uint16_t>(code.size()));
        out.U8(0);  // one byte a character
        for (const char c : code) {
            out.U8(static_cast<uint8_t>(c));
        }
        out.EndRecord();
    }
}

void CellFormats(CBiffBuffer& out, bool numbers) {
    // Style formats are locked, have the style bit and no parent (0xFFF); in the style
    // formats after the first, every attribute group is marked as not set by the style.
    constexpr uint16_t kStyleXf = 0xFFF5;
    Xf(out, 0, kStyleXf, 0x00);
    for (int i = 1; i < kStyleXfCount; ++i) {
        Xf(out, 0, kStyleXf, 0xF4);
    }
    Xf(out, 0, 0x0001, 0x00);  // the cell format: locked, parent style 0
    for (int decimals = 0; numbers && decimals <= CSheet::kMaxDecimals; ++decimals) {
        // As the cell format, but with a number format of its own (attribute bit 2).
        Xf(out, 0, 0x0001, 0x04, static_cast<uint16_t>(kFirstOwnFormat + decimals));
    }
    out.BeginRecord(kStyle);
    out.U16(0x8000);  // built-in style on style format 0
    out.U8(0);        // "Normal"
    out.U8(0xFF);     // no outline level
    out.EndRecord();
}

// Returns where the sheet's stream position goes, to be filled in once it is known.
size_t BoundSheet(CBiffBuffer& out, const CSheet& sheet) {
    out.BeginRecord(kBoundSheet);
    const size_t positionField = out.Size();
    out.U32(0);
    out.U8(0);  // visible
    out.U8(0);  // worksheet
    ShortString(out, sheet.Name());
    out.EndRecord();
    return positionField;
}

void SheetSettings(CBiffBuffer& out) {
    Numbers16(out, kCalcMode, {1});
    Numbers16(out, kCalcCount, {100});
    Numbers16(out, kRefMode, {1});
    Numbers16(out, kIteration, {0});
    out.BeginRecord(kDelta);
    out.F64(0.001);
    out.EndRecord();
    Numbers16(out, kSaveRecalc, {1});
    Numbers16(out, kPrintHeaders, {0});
    Numbers16(out, kPrintGridLines, {0});
    Numbers16(out, kGridSet, {1});
    Numbers16(out, kGuts, {0, 0, 0, 0});
    Numbers16(out, kDefaultRowHeight, {0, 255});
    Numbers16(out, kWsBool, {0x04C1});
}

void Dimensions(CBiffBuffer& out, const CSheet& sheet) {
    uint32_t firstRow = 0;
    uint32_t endRow = 0;
    uint16_t firstColumn = CSheet::kMaxColumns;
    uint16_t endColumn = 0;
    for (int row = 0; row < sheet.RowCount(); ++row) {
        const std::span<const uint32_t> cells = sheet.RowCells(row);
        for (size_t column = 0; column < cells.size(); ++column) {
            if (cells[column] == CSheet::kNoCell) {
                continue;
            }
            if (endRow == 0) {
                firstRow = static_cast<uint32_t>(row);
            }
            endRow = static_cast<uint32_t>(row) + 1;
            firstColumn = std::min(firstColumn, static_cast<uint16_t>(column));
            endColumn = std::max(endColumn, static_cast<uint16_t>(column + 1));
        }
    }
    out.BeginRecord(kDimensions);
    out.U32(firstRow);
    out.U32(endRow);
    out.U16(endColumn == 0 ? 0 : firstColumn);
    out.U16(endColumn);
    out.U16(0);
    out.EndRecord();
}

void Window2(CBiffBuffer& out) {
    out.BeginRecord(kWindow2);
    // Grid lines, headers and zeros shown in the default colours, outline symbols shown,
    // the sheet selected and active.
    out.U16(0x06B6);
    out.U16(0);   // top row
    out.U16(0);   // left column
    out.U16(64);  // header colour: the system window text
    out.U16(0);
    out.U16(0);  // zoom of the page break preview: default
    out.U16(0);  // zoom of the normal view: default
    out.U32(0);
    out.EndRecord();
}

}  // namespace

CWorkbookStream::CWorkbookStream(const CSheet& sheet)
    : sheet_(sheet), cells_(sheet, kDefaultCellXf, kFirstNumberXf), status_(base::Status::Ok()) {
    CBiffBuffer out;
    Bof(out, kGlobalsSubstream);
    BookSettings(out);
    Fonts(out);
    // A sheet of texts only keeps the records it always had.
    const bool numbers = sheet.NumberCellCount() > 0;
    if (numbers) {
        NumberFormats(out);
    }
    CellFormats(out, numbers);
    const size_t sheetPositionField = BoundSheet(out, sheet);
    CSstWriter(out).Write(sheet.Texts(), sheet.TextCellCount());
    Numbers16(out, kEof, {});
    if (out.Size() >= kMaxStreamSize) {
        status_ = base::Status::Error(
            "the workbook's texts take more than the 2 GB an .xls file can hold");
        return;
    }
    out.PatchU32(sheetPositionField, static_cast<uint32_t>(out.Size()));
    Bof(out, kWorksheetSubstream);
    SheetSettings(out);
    Dimensions(out, sheet);
    head_ = std::move(out.Data());

    CBiffBuffer tail;
    Window2(tail);
    Numbers16(tail, kEof, {});
    tail_ = std::move(tail.Data());
    if (Size() >= kMaxStreamSize) {
        status_ =
            base::Status::Error("the workbook takes more than the 2 GB an .xls file can hold");
    }
}

base::Status CWorkbookStream::WriteTo(base::IByteSink& sink) const {
    if (!status_.ok()) {
        return status_;
    }
    if (base::Status written = sink.Write(head_); !written.ok()) {
        return written;
    }
    if (base::Status written = WriteCells(sink); !written.ok()) {
        return written;
    }
    return sink.Write(tail_);
}

uint64_t CWorkbookStream::Size() const {
    return head_.size() + cells_.Size() + tail_.size();
}

// The cell records, encoded a row at a time into a buffer that is handed on whenever it
// might not take the next row.
base::Status CWorkbookStream::WriteCells(base::IByteSink& sink) const {
    std::vector<uint8_t> piece(64 * CCellRecords::kMaxRowSize);
    uint8_t* at = piece.data();
    for (int row = 0; row < sheet_.RowCount(); ++row) {
        if (static_cast<size_t>(piece.data() + piece.size() - at) < CCellRecords::kMaxRowSize) {
            if (base::Status written = sink.Write(std::span(piece.data(), at)); !written.ok()) {
                return written;
            }
            at = piece.data();
        }
        at = cells_.EncodeRow(row, at);
    }
    return sink.Write(std::span(piece.data(), at));
}

}  // namespace pelorane::recording
