/*
 * Reads files under a byte cap without trusting the size a file reports. OpenForReading opens the
 * file without blocking and stats the descriptor. OpenAccepted adds the kind and size checks from
 * FileLimit, and both ReadBoundedFile and CheckFile use it. ReadFileTail uses only OpenForReading
 * and does its own kind check. ReadUpTo does the reading for both readers, and Descriptor closes
 * the file on every path, including after a refused check. Problems are phrased as reasons without
 * the file's name.
 */
#include "base/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pelorane::base {
namespace {

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        // A failed open yields -1, which is never closed.
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string SystemProblem(const char* what, int error) {
    return std::string("it cannot be ") + what + ": " + std::strerror(error);
}

std::string KindProblem(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::string TooLarge(std::size_t maxBytes) {
    return "it is larger than " + SizeText(maxBytes);
}

// Opens without waiting for a fifo's writer; `kind` is the file's type once opened.
int OpenForReading(const std::filesystem::path& path, FileBytes& result, struct stat& kind) {
    // O_NONBLOCK keeps the open of a fifo with no writer from waiting. fstat on the descriptor
    // checks the file actually opened, not whatever the name points to afterwards.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Only ENOENT counts as missing; any other failure, such as a denied permission, becomes a
        // problem with the system's text.
        result.missing = errno == ENOENT;
        result.problem = result.missing ? "it does not exist" : SystemProblem("opened", errno);
    } else if (::fstat(fd, &kind) != 0) {
        result.problem = SystemProblem("examined", errno);
    }
    return fd;
}

// Appends up to `wanted` bytes from the descriptor's position or from `offset`, until the
// end of the file.
bool ReadUpTo(int fd, std::size_t wanted, off_t offset, std::string& bytes, int& error) {
    char buffer[16384];
    while (bytes.size() < wanted) {
        // Each read asks for at most a buffer's worth and at most what is still wanted, so the
        // total never passes `wanted`.
        const std::size_t chunk = std::min(sizeof buffer, wanted - bytes.size());
        const ssize_t got =
            offset < 0 ? ::read(fd, buffer, chunk)
                       : ::pread(fd, buffer, chunk, offset + static_cast<off_t>(bytes.size()));
        // An interrupted read is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        // Zero bytes means end of file: the read succeeds with fewer bytes than wanted.
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Opens the file when it is of a kind and size that `limit` accepts.
int OpenAccepted(const std::filesystem::path& path, const FileLimit& limit, FileBytes& result) {
    struct stat kind {};
    const int fd = OpenForReading(path, result, kind);
    if (!result.ok()) return fd;
    // A fifo counts as a pipe only when the limit allows pipes; otherwise it is refused below by
    // its kind.
    const bool pipe = S_ISFIFO(kind.st_mode) && limit.pipes;
    if (!S_ISREG(kind.st_mode) && !pipe) {
        result.problem = KindProblem(kind.st_mode);
    } else if (S_ISREG(kind.st_mode) && static_cast<std::uint64_t>(kind.st_size) > limit.maxBytes) {
        result.problem = TooLarge(limit.maxBytes);
    } else if (pipe) {
        // A pipe is read as it is written; with no writer left the read ends at once.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

}  // namespace

std::string SizeText(std::size_t bytes) {
    // The largest unit that divides the count exactly is used: 65536 gives "64 KiB", 1048576 gives
    // "1 MiB", 1500 gives "1500 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileBytes CheckFile(const std::filesystem::path& path, const FileLimit& limit) {
    FileBytes result;
    // The descriptor is closed as soon as the check ends; only the verdict is kept.
    const Descriptor fd(OpenAccepted(path, limit, result));
    return result;
}

FileBytes ReadBoundedFile(const std::filesystem::path& path, const FileLimit& limit) {
    FileBytes result;
    const Descriptor fd(OpenAccepted(path, limit, result));
    if (!result.ok()) return result;
    int error = 0;
    // One byte more than the cap is asked for. With maxBytes 65536, getting 65537 bytes proves the
    // file larger than allowed, whatever fstat said.
    if (!ReadUpTo(fd.get(), limit.maxBytes + 1, -1, result.bytes, error)) {
        // Bytes are cleared on every failure, so a caller never sees partial content.
        result.bytes.clear();
        result.problem = SystemProblem("read", error);
    } else if (result.bytes.size() > limit.maxBytes) {
        result.bytes.clear();
        result.problem = TooLarge(limit.maxBytes);
    }
    return result;
}

FileBytes ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes) {
    FileBytes result;
    struct stat kind {};
    const Descriptor fd(OpenForReading(path, result, kind));
    if (!result.ok()) return result;
    if (!S_ISREG(kind.st_mode)) {
        result.problem = KindProblem(kind.st_mode);
        return result;
    }
    const auto size = static_cast<std::uint64_t>(kind.st_size);
    // With a size of 10000 and maxBytes 4096, skipped is 5904 and the read starts there. A smaller
    // file skips nothing and is read whole.
    result.skipped = size > maxBytes ? size - maxBytes : 0;
    int error = 0;
    // A file that grows after fstat still yields at most maxBytes, because ReadUpTo stops at
    // `wanted`.
    if (!ReadUpTo(fd.get(), maxBytes, static_cast<off_t>(result.skipped), result.bytes, error)) {
        result.bytes.clear();
        result.problem = SystemProblem("read", error);
    }
    return result;
}

}  // namespace pelorane::base
