/*
 * Reads a picture file through the size-bounded reader and decodes it. A read failure or a decode
 * failure is reported as a message that names the path.
 */
#include "shell/DataImage.h"

#include "base/BoundedFile.h"

namespace pelorane::shell {
namespace {

constexpr std::size_t kMaxImageBytes = 16 * 1024 * 1024;

}  // namespace

DataImage LoadDataImage(const std::string& path) {
    const base::FileBytes file = base::ReadBoundedFile(path, {kMaxImageBytes});
    if (!file.ok())
        return {QImage(), "The picture \"" + path + "\" could not be read: " + file.problem + "."};
    DataImage loaded;
    const auto* bytes = reinterpret_cast<const uchar*>(file.bytes.data());
    // A failed decode leaves image null and sets problem, so callers can test either one.
    if (!loaded.image.loadFromData(bytes, static_cast<int>(file.bytes.size()))) {
        loaded.problem = "The picture \"" + path + "\" could not be read as an image.";
    }
    return loaded;
}

}  // namespace pelorane::shell
