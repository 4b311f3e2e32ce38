/*
 * Serializes a workbook read result into a flat byte string and rebuilds it, so the read can run
 * in one process and its outcome reach another. Writer appends integers and doubles as their raw
 * host bytes, and texts as a 32-bit length followed by the bytes. Reader consumes the same fields
 * and fails on any field that runs past the end. Encoder and decoder must keep one field order:
 * the header first, then each sheet's name and table.
 */
#include "workbook/SheetCodec.h"

#include <cstdint>
#include <cstring>

#include "workbook/ReadLimits.h"

namespace pelorane::workbook {

namespace {

class Writer {
public:
    void U32(std::uint32_t value) { Raw(&value, sizeof value); }
    void F64(double value) { Raw(&value, sizeof value); }
    void Text(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
    }
    std::string Take() { return std::move(bytes_); }

private:
    void Raw(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    std::string bytes_;
};

// Every read checks the remaining length, so a short or damaged message fails cleanly.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t& value) { return Raw(&value, sizeof value); }
    bool F64(double& value) { return Raw(&value, sizeof value); }
    bool Text(std::string& text) {
        std::uint32_t size = 0;
        // The length is checked against the bytes still left, so a damaged length cannot make the
        // copy read past the message.
        if (!U32(size) || size > bytes_.size()) {
            return false;
        }
        text.assign(bytes_.substr(0, size));
        bytes_.remove_prefix(size);
        return true;
    }
    // A count of items that each take at least `itemSize` bytes cannot exceed what is left.
    bool Count(std::uint32_t& count, std::size_t itemSize) {
        // With 160 bytes left and an itemSize of 16, any count above 10 fails before the caller
        // resizes anything.
        return U32(count) && count <= bytes_.size() / itemSize;
    }
    bool AtEnd() const { return bytes_.empty(); }

private:
    bool Raw(void* data, std::size_t size) {
        if (bytes_.size() < size) {
            return false;
        }
        std::memcpy(data, bytes_.data(), size);
        bytes_.remove_prefix(size);
        return true;
    }
    std::string_view bytes_;
};

// The smallest encoded cell is its kind (4 bytes), its number (8) and an empty text's length (4).
constexpr std::size_t kCellSize = 4 + 8 + 4;

// The field names come first, then each record as its cell count and its cells, which is exactly
// the order DecodeTable reads.
void EncodeTable(Writer& out, const SheetTable& table) {
    out.U32(static_cast<std::uint32_t>(table.fieldNames.size()));
    for (const auto& name : table.fieldNames) {
        out.Text(name);
    }
    out.U32(static_cast<std::uint32_t>(table.records.size()));
    for (const auto& record : table.records) {
        out.U32(static_cast<std::uint32_t>(record.size()));
        for (const Cell& cell : record) {
            out.U32(static_cast<std::uint32_t>(cell.kind));
            out.F64(cell.number);
            out.Text(cell.text);
        }
    }
}

// A table holds at most maxCells cells and records, as the reader reads them, so a damaged
// message cannot make the caller allocate for more.
bool DecodeTable(Reader& in, SheetTable& table, std::size_t maxCells) {
    std::uint32_t names = 0;
    if (!in.Count(names, 4) || names > maxCells) {
        return false;
    }
    // Field names count against the same budget as cells: with a maxCells of 100 and 4 names, all
    // records together may hold 96 cells.
    std::size_t cellsLeft = maxCells - names;
    table.fieldNames.resize(names);
    for (auto& name : table.fieldNames) {
        if (!in.Text(name)) {
            return false;
        }
    }
    std::uint32_t records = 0;
    // Each record costs at least its own 4-byte cell count, which bounds the resize below.
    if (!in.Count(records, 4) || records > maxCells) {
        return false;
    }
    table.records.resize(records);
    for (auto& record : table.records) {
        std::uint32_t cells = 0;
        if (!in.Count(cells, kCellSize) || cells > cellsLeft) {
            return false;
        }
        cellsLeft -= cells;
        record.resize(cells);
        for (Cell& cell : record) {
            std::uint32_t kind = 0;
            // A kind beyond Text is refused before the cast, so cell.kind only ever holds a
            // declared enumerator.
            if (!in.U32(kind) || kind > static_cast<std::uint32_t>(Cell::Kind::Text) ||
                !in.F64(cell.number) || !in.Text(cell.text)) {
                return false;
            }
            cell.kind = static_cast<Cell::Kind>(kind);
        }
    }
    return true;
}

}  // namespace

std::string EncodeReadResult(bool ok, const std::vector<NamedSheet>& sheets,
                             const ReadError& error) {
    Writer out;
    out.U32(ok ? 1 : 0);
    // The signed code travels as its 32-bit pattern and DecodeReadResult casts it back, so -1
    // arrives as -1.
    out.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(error.code)));
    out.Text(error.meaning);
    out.Text(error.source);
    out.Text(error.description);
    out.U32(static_cast<std::uint32_t>(sheets.size()));
    for (const auto& sheet : sheets) {
        out.Text(sheet.name);
        EncodeTable(out, sheet.table);
    }
    return out.Take();
}

bool DecodeReadResult(std::string_view bytes, bool& ok, std::vector<NamedSheet>& sheets,
                      ReadError& error, std::size_t maxCells) {
    Reader in(bytes);
    std::uint32_t flag = 0;
    std::uint32_t code = 0;
    std::uint32_t count = 0;
    if (!in.U32(flag) || !in.U32(code) || !in.Text(error.meaning) || !in.Text(error.source) ||
        !in.Text(error.description) || !in.Count(count, 4)) {
        return false;
    }
    error.code = static_cast<std::int32_t>(code);
    sheets.resize(count);
    for (auto& sheet : sheets) {
        if (!in.Text(sheet.name) || !DecodeTable(in, sheet.table, maxCells)) {
            return false;
        }
    }
    // ok is set only once every sheet has decoded, and bytes left over after the last sheet make
    // the whole result invalid.
    ok = flag == 1;
    return in.AtEnd();
}

}  // namespace pelorane::workbook
