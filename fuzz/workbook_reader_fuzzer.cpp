// Feeds arbitrary bytes to the model workbook reader as a workbook file of either family,
// then runs every lookup over whatever was loaded.
//
// The spreadsheet library runs in a child process of the reader and is not ours to fix: a
// fault it has on a damaged file must only turn into an error result here. So the child
// stays quiet and leaves no crash report of its own; what this target checks is that the
// program side never fails, whatever the child does.
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "workbook/ModelWorkbook.h"

namespace {

using pelorane::base::ModelFamily;
using pelorane::workbook::ModelWorkbook;

// FreeXL opens workbooks by path only, so every input goes through one scratch file.
const std::string& ScratchPath() {
    static const std::string path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "workbook-fuzz-XXXXXX").string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            std::abort();
        }
        ::close(fd);
        std::atexit([] { std::remove(ScratchPath().c_str()); });
        return pattern;
    }();
    return path;
}

bool WriteScratch(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void Exercise(ModelFamily family, const std::uint8_t* data, std::size_t size) {
    ModelWorkbook workbook(family);
    if (workbook.OpenFile(ScratchPath())) {
        workbook.LoadParameterSheet();
        workbook.LoadModelSheet();
        workbook.Close();
    }
    double value = 0;
    for (int p = 0; p < static_cast<int>(workbook.parameterNames().size()); ++p) {
        for (int k = 0; k < static_cast<int>(workbook.standardNames().size()); ++k) {
            workbook.ParameterDefault(p, k, value);
        }
    }
    const int modelColumn = ModelWorkbook::kModelSlot * ModelWorkbook::kSlotWidth;
    for (const auto& name : workbook.sheetColumn(modelColumn + 1)) {
        workbook.ModelCodeOf(name, 2010);
    }
    if (size >= 10) {
        std::string code(reinterpret_cast<const char*>(data), 10);
        workbook.DecodeProductCode(code);
    }
}

void QuietChild() {
    __sanitizer_set_death_callback(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::pthread_atfork(nullptr, nullptr, QuietChild);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteScratch(data, size)) {
        return 0;
    }
    Exercise(ModelFamily::SinglePhase, data, size);
    Exercise(ModelFamily::ThreePhase, data, size);
    return 0;
}
