// Prints how many samples a history workbook holds as FreeXL, a reader that shares no code
// with our writer, sees them: every row after the serial-number row and the title row.
#include <cstdio>

#include "FreeXlReader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s HISTORY.xls\n", argv[0]);
        return 2;
    }
    const auto book = pelorane::recording::testing::ReadWithFreeXl(argv[1]);
    if (!book.error.empty() || book.rows < 2) {
        std::fprintf(stderr, "%s: %s\n", argv[1],
                     book.error.empty() ? "no title row" : book.error.c_str());
        return 1;
    }
    std::printf("%u\n", book.rows - 2);
    return 0;
}
