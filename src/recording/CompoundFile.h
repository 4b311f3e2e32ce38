#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/ByteSink.h"
#include "base/Status.h"

namespace pelorane::recording {

// An OLE2 compound file (version 3, 512-byte sectors) holding one stream under the root
// storage, as an .xls file holds its `Workbook` stream.
//
// Sectors in the order written: the stream, one directory sector, the allocation table
// (FAT), then the DIFAT sectors that list the FAT sectors beyond the 109 the header holds
// (files from about 7 MB on).
class CCompoundFile {
public:
    // Streams shorter than this belong in the mini stream, which this writer does not
    // produce: they are filled with zeros up to it.
    static constexpr size_t kMiniStreamCutoff = 4096;
    static constexpr size_t kSectorSize = 512;

    // `streamName` is ASCII of at most 31 characters. `writeStream` writes the stream's
    // `streamSize` bytes into the sink it is given, in order, while the file is written.
    static base::Status Write(base::IByteSink& sink, std::string_view streamName,
                              uint64_t streamSize,
                              const std::function<base::Status(base::IByteSink&)>& writeStream);
};

}  // namespace pelorane::recording
