#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "base/ModelFamily.h"
#include "base/Status.h"
#include "store/SampleValues.h"

namespace pelorane::recording {

// What a history file holds: whose samples they are, and each sample with its clock time.
struct HistoryFileContents {
    std::string serialText;
    int ratedPower = 0;
    std::vector<std::time_t> times;
    std::vector<store::SampleValues> samples;
};

// Reads a history file written by CDataWorkbook back into samples. An empty cell is a
// value the inverter did not have; a file of another layout or family, or one that cannot
// be read, is refused with a message that names it.
class CHistoryFileReader {
public:
    static base::Status Read(const std::string& path, base::ModelFamily family,
                             HistoryFileContents& contents);
};

}  // namespace pelorane::recording
