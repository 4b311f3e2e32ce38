// Prints where the monitor's data-file lookup finds each named file, as the monitor would
// from the folder this program is copied into; exits 1 when one is not found.
#include <cstdio>

#include "base/DataFiles.h"

int main(int argc, char** argv) {
    int missing = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = pelorane::base::FindDataFile(argv[i]);
        if (path.empty()) {
            std::fprintf(stderr, "%s: not found\n", argv[i]);
            missing = 1;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return missing;
}
