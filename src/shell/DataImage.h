#pragma once

#include <QImage>
#include <string>

namespace pelorane::shell {

// A picture of the program's data files (found in the working folder first, so it may be
// any file): read through the bounded reader, so a device, a fifo or a huge file is refused
// rather than read or waited on. Empty `problem`: `image` holds it.
struct DataImage {
    QImage image;
    std::string problem;  // names the file and the reason
};

// The shipped pictures are under 1.5 MB.
DataImage LoadDataImage(const std::string& path);

}  // namespace pelorane::shell
