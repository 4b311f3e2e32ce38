#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "recording/CompoundFile.h"

namespace pelorane::recording {
namespace {

using ::testing::HasSubstr;

class CMemorySink : public base::IByteSink {
public:
    base::Status Write(std::span<const uint8_t> bytes) override {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return base::Status::Ok();
    }
    std::vector<uint8_t> data;
};

// The allocation table is planned for the announced size: a stream of another length
// would leave a file whose chains point past its data or cut it short.
TEST(CompoundFile, AStreamOfAnotherLengthThanAnnouncedIsAnError) {
    for (const size_t written : {4999u, 5001u}) {
        CMemorySink sink;
        const std::vector<uint8_t> stream(written, 0x42);
        const base::Status status = CCompoundFile::Write(
            sink, "Workbook", 5000, [&](base::IByteSink& s) { return s.Write(stream); });
        EXPECT_THAT(status.message(), HasSubstr("instead of the 5000 planned")) << written;
    }
}

TEST(CompoundFile, WholeSectorsAroundTheStream) {
    CMemorySink sink;
    const std::vector<uint8_t> stream(5000, 0x42);
    ASSERT_TRUE(CCompoundFile::Write(sink, "Workbook", stream.size(), [&](base::IByteSink& s) {
                    return s.Write(stream);
                }).ok());
    // Header, ten stream sectors, the directory and one FAT sector.
    EXPECT_EQ(sink.data.size(), 13u * CCompoundFile::kSectorSize);
    EXPECT_EQ(sink.data[CCompoundFile::kSectorSize], 0x42);
    EXPECT_EQ(sink.data[CCompoundFile::kSectorSize + 4999], 0x42);
    EXPECT_EQ(sink.data[CCompoundFile::kSectorSize + 5000], 0x00);
}

}  // namespace
}  // namespace pelorane::recording
