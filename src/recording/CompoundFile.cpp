/*
 * Writes a compound file holding one stream in a single forward pass. PlanLayout fixes every
 * sector count from the planned stream size, so the header can be written first. The caller's
 * stream then passes through a counting sink, followed by zero filler up to a sector boundary and
 * then the directory, FAT and DIFAT sectors. Sectors are numbered from the first one after the
 * header: the stream takes 0 to streamSectors - 1, then come the directory sector, the FAT sectors
 * and the DIFAT sectors. Since the header and FAT name these numbers before the stream is written,
 * the stream must come out at exactly the planned length.
 */
#include "recording/CompoundFile.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pelorane::recording {
namespace {

// Marker values a FAT entry holds instead of a next-sector number.
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr size_t kSector = CCompoundFile::kSectorSize;
// 512 / 4 = 128 four-byte entries in each FAT sector.
constexpr size_t kEntriesPerSector = kSector / 4;
constexpr size_t kHeaderDifatEntries = 109;
// The last entry of a DIFAT sector links to the next one.
constexpr size_t kDifatEntriesPerSector = kEntriesPerSector - 1;
constexpr size_t kDirectoryEntrySize = 128;
// Version 3 files keep stream sizes below 2 GiB.
constexpr uint64_t kMaxStreamSize = 0x80000000u;

struct Layout {
    size_t streamSize = 0;  // after filling up to the mini stream cutoff
    size_t streamSectors = 0;
    size_t fatSectors = 0;
    size_t difatSectors = 0;

    // The directory sits right after the stream, and the FAT sectors and DIFAT sectors follow it
    // in that order.
    uint32_t DirectorySector() const { return static_cast<uint32_t>(streamSectors); }
    uint32_t FirstFatSector() const { return DirectorySector() + 1; }
    uint32_t FirstDifatSector() const {
        return FirstFatSector() + static_cast<uint32_t>(fatSectors);
    }
};

// Passes bytes on and counts them.
class CCountingSink : public base::IByteSink {
public:
    explicit CCountingSink(base::IByteSink& next) : next_(next) {}
    // Counts the bytes before passing them on, so a failed write is still counted.
    base::Status Write(std::span<const uint8_t> bytes) override {
        count_ += bytes.size();
        return next_.Write(bytes);
    }
    uint64_t count() const { return count_; }

private:
    base::IByteSink& next_;
    uint64_t count_ = 0;
};

size_t DivideUp(size_t value, size_t divisor) {
    return (value + divisor - 1) / divisor;
}

// The FAT covers every sector, itself and the DIFAT included, so its size is found by
// growing it until it covers what it needs to.
Layout PlanLayout(size_t streamSize) {
    // Example: a 1 MiB stream needs 2048 sectors. On the first pass there are 2049 sectors with
    // the directory, giving 17 FAT sectors. On the second pass 2066 sectors still need 17 FAT
    // sectors, so the layout is settled.
    Layout layout;
    // A 1000-byte stream is planned as 4096 bytes, which is 8 sectors.
    layout.streamSize = std::max(streamSize, CCompoundFile::kMiniStreamCutoff);
    layout.streamSectors = DivideUp(layout.streamSize, kSector);
    for (;;) {
        // The 1 is the single directory sector.
        const size_t sectors = layout.streamSectors + 1 + layout.fatSectors + layout.difatSectors;
        const size_t fat = DivideUp(sectors, kEntriesPerSector);
        const size_t difat = fat > kHeaderDifatEntries
                                 ? DivideUp(fat - kHeaderDifatEntries, kDifatEntriesPerSector)
                                 : 0;
        // Counts never shrink from one pass to the next, since more sectors need no fewer FAT
        // sectors, so the loop ends once a pass changes nothing.
        if (fat == layout.fatSectors && difat == layout.difatSectors) {
            return layout;
        }
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (size_t k = 0; k < 4; ++k) {
        bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

std::vector<uint8_t> Header(const Layout& layout) {
    std::vector<uint8_t> header(kSector, 0);
    // The compound file signature that every such file begins with.
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), header.begin());
    PutU16(header, 24, 0x003E);  // minor version
    PutU16(header, 26, 0x0003);  // major version 3: 512-byte sectors
    PutU16(header, 28, 0xFFFE);  // little-endian
    PutU16(header, 30, 9);       // sector size 2^9
    PutU16(header, 32, 6);       // mini sector size 2^6
    PutU32(header, 44, static_cast<uint32_t>(layout.fatSectors));
    PutU32(header, 48, layout.DirectorySector());
    PutU32(header, 56, static_cast<uint32_t>(CCompoundFile::kMiniStreamCutoff));
    PutU32(header, 60, kEndOfChain);  // no mini FAT
    // When there is no DIFAT, the header's DIFAT start is end-of-chain.
    PutU32(header, 68, layout.difatSectors ? layout.FirstDifatSector() : kEndOfChain);
    PutU32(header, 72, static_cast<uint32_t>(layout.difatSectors));
    // The header lists the first 109 FAT sectors; unused slots are marked free.
    for (size_t i = 0; i < kHeaderDifatEntries; ++i) {
        const uint32_t entry = i < layout.fatSectors
                                   ? layout.FirstFatSector() + static_cast<uint32_t>(i)
                                   : kFreeSector;
        PutU32(header, 76 + 4 * i, entry);
    }
    return header;
}

void DirectoryEntry(std::vector<uint8_t>& sector, size_t index, std::string_view name, uint8_t type,
                    uint32_t child, uint32_t start, uint32_t size) {
    const size_t at = index * kDirectoryEntrySize;
    for (size_t k = 0; k < name.size(); ++k) {
        // Each name byte is widened to one UTF-16LE unit. The name length is in bytes including
        // the terminator: "Workbook" gives 18.
        PutU16(sector, at + 2 * k, static_cast<uint8_t>(name[k]));
    }
    PutU16(sector, at + 64, static_cast<uint16_t>(2 * (name.size() + 1)));  // with terminator
    sector[at + 66] = type;
    sector[at + 67] = 1;                 // black: a tree of one node is trivially balanced
    PutU32(sector, at + 68, kNoStream);  // left sibling
    PutU32(sector, at + 72, kNoStream);  // right sibling
    PutU32(sector, at + 76, child);
    PutU32(sector, at + 116, start);
    PutU32(sector, at + 120, size);
}

std::vector<uint8_t> Directory(const Layout& layout, std::string_view streamName) {
    std::vector<uint8_t> sector(kSector, 0);
    constexpr uint8_t kStorageRoot = 5;
    constexpr uint8_t kStream = 2;
    // The root's only child is entry 1. Start end-of-chain and size 0 mean there is no mini
    // stream.
    DirectoryEntry(sector, 0, "Root Entry", kStorageRoot, 1, kEndOfChain, 0);
    // The stream starts at sector 0, and its size is the padded size the FAT chains.
    DirectoryEntry(sector, 1, streamName, kStream, kNoStream, 0,
                   static_cast<uint32_t>(layout.streamSize));
    // A sector holds four 128-byte entries; entries 2 and 3 are left unused, with no sibling or
    // child links.
    for (size_t index = 2; index < kSector / kDirectoryEntrySize; ++index) {
        const size_t at = index * kDirectoryEntrySize;
        PutU32(sector, at + 68, kNoStream);
        PutU32(sector, at + 72, kNoStream);
        PutU32(sector, at + 76, kNoStream);
    }
    return sector;
}

std::vector<uint8_t> Fat(const Layout& layout) {
    // Filling with 0xFF leaves every entry not set below marked as a free sector.
    std::vector<uint8_t> fat(layout.fatSectors * kSector, 0xFF);  // free by default
    uint32_t sector = 0;
    // Chains each stream sector to the next. With 8 sectors, entries 0 to 6 point to 1 to 7 and
    // entry 7 ends the chain. The cutoff guarantees at least 8 stream sectors.
    for (; sector + 1 < layout.streamSectors; ++sector) {
        PutU32(fat, 4 * sector, sector + 1);
    }
    PutU32(fat, 4 * sector, kEndOfChain);
    // The directory is one sector, so its chain ends at once.
    PutU32(fat, 4 * layout.DirectorySector(), kEndOfChain);
    for (size_t i = 0; i < layout.fatSectors; ++i) {
        PutU32(fat, 4 * (layout.FirstFatSector() + i), kFatSector);
    }
    for (size_t i = 0; i < layout.difatSectors; ++i) {
        PutU32(fat, 4 * (layout.FirstDifatSector() + i), kDifatSector);
    }
    return fat;
}

// The FAT sectors from the 110th on, 127 to a sector, each sector ending with the number
// of the next one.
std::vector<uint8_t> Difat(const Layout& layout) {
    std::vector<uint8_t> difat(layout.difatSectors * kSector, 0xFF);
    // The DIFAT continues the list at the 110th FAT sector (index 109), after those the header
    // holds.
    size_t fatIndex = kHeaderDifatEntries;
    for (size_t d = 0; d < layout.difatSectors; ++d) {
        const size_t base = d * kSector;
        // With 300 FAT sectors, 191 are left after the header. The first DIFAT sector lists 127
        // and the second lists 64, and the rest of its slots stay free.
        for (size_t k = 0; k < kDifatEntriesPerSector && fatIndex < layout.fatSectors; ++k) {
            PutU32(difat, base + 4 * k,
                   layout.FirstFatSector() + static_cast<uint32_t>(fatIndex++));
        }
        const bool last = d + 1 == layout.difatSectors;
        // The last slot links to the next DIFAT sector, or ends the chain in the final one.
        PutU32(difat, base + 4 * kDifatEntriesPerSector,
               last ? kEndOfChain : layout.FirstDifatSector() + static_cast<uint32_t>(d + 1));
    }
    return difat;
}

}  // namespace

base::Status CCompoundFile::Write(
    base::IByteSink& sink, std::string_view streamName, uint64_t streamSize,
    const std::function<base::Status(base::IByteSink&)>& writeStream) {
    // Sizes of 2 GiB or more are refused before anything is written.
    if (streamSize >= kMaxStreamSize) {
        return base::Status::Error("the workbook takes more than the 2 GB an .xls file can hold");
    }
    const Layout layout = PlanLayout(static_cast<size_t>(streamSize));
    if (base::Status written = sink.Write(Header(layout)); !written.ok()) {
        return written;
    }
    // Counts the bytes the caller writes, to check them against the plan.
    CCountingSink counted(sink);
    if (base::Status written = writeStream(counted); !written.ok()) {
        return written;
    }
    // The allocation table already chains streamSize bytes: any other length is a broken file.
    if (counted.count() != streamSize) {
        return base::Status::Error("the workbook stream came out at " +
                                   std::to_string(counted.count()) + " bytes instead of the " +
                                   std::to_string(streamSize) + " planned");
    }
    // Pads the stream to whole sectors: a 1000-byte stream gets 3096 zeros, which also fills it up
    // to the cutoff.
    const std::vector<uint8_t> filler(layout.streamSectors * kSector - streamSize, 0);
    const std::vector<uint8_t> directory = Directory(layout, streamName);
    const std::vector<uint8_t> fat = Fat(layout);
    const std::vector<uint8_t> difat = Difat(layout);
    // Written in the order the layout numbered them: stream sectors, directory, FAT, DIFAT.
    const std::span<const uint8_t> parts[] = {filler, directory, fat, difat};
    for (const std::span<const uint8_t> part : parts) {
        if (base::Status status = sink.Write(part); !status.ok()) {
            return status;
        }
    }
    return base::Status::Ok();
}

}  // namespace pelorane::recording
