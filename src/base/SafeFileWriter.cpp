/*
 * Writes a file by producing its bytes into a hidden temporary file beside the target, syncing and
 * closing it, renaming it over the target and then syncing the folder. CTemporaryFile owns the
 * descriptor and the name until Keep, so every early return closes the file and unlinks it. Before
 * the first temporary file goes into a folder, that folder is swept of stale files whose names
 * IsTemporaryName recognises.
 */
#include "base/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace pelorane::base {
namespace {

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

class CFileSink : public IByteSink {
public:
    explicit CFileSink(int fd) : fd_(fd) {}

    Status Write(std::span<const uint8_t> bytes) override {
        // write may take fewer bytes than asked, so the loop continues from where it stopped. An
        // interrupted call is retried; any other error ends the write with the system's reason.
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return Status::Error(SystemReason(errno));
            }
            bytes = bytes.subspan(static_cast<size_t>(written));
        }
        return Status::Ok();
    }

private:
    int fd_;
};

// The temporary file: removed when it goes out of scope unless it was renamed.
class CTemporaryFile {
public:
    ~CTemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    // A hidden name beside the target, unique to this process and call (IsTemporaryName).
    int Create(const std::filesystem::path& target) {
        static std::atomic<unsigned> counter{0};
        // O_EXCL makes the open fail when the name already exists; on EEXIST the counter moves on
        // to a fresh name, and any other error is returned. Example: target "book.xlsx" in process
        // 412 first tries ".book.xlsx.412.0.tmp".
        for (;;) {
            std::filesystem::path candidate = target;
            candidate.replace_filename("." + target.filename().string() + "." +
                                       std::to_string(::getpid()) + "." +
                                       std::to_string(counter++) + ".tmp");
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return 0;
            }
            if (errno != EEXIST) {
                return errno;
            }
        }
    }

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    // Flushes and closes; a delayed write error may only show here.
    int Finish() {
        // An fsync error takes precedence over a close error. fd_ becomes -1 so that the
        // destructor does not close the descriptor again.
        const int flushed = ::fsync(fd_) == 0 ? 0 : errno;
        const int closed = ::close(fd_) == 0 ? 0 : errno;
        fd_ = -1;
        return flushed ? flushed : closed;
    }

    // Clearing the path is what stops the destructor from unlinking the renamed file.
    void Keep() { path_.clear(); }

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Makes the rename itself durable. Some file systems cannot flush a folder (EINVAL): the
// file's own data is safe there all the same.
int FlushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // EINVAL from fsync counts as success; any other error is returned after the folder is closed.
    const int flushed = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return flushed;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// Once per folder and process, before the first temporary file goes there.
void SweepOnFirstWrite(const std::filesystem::path& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::error_code error;
    // The canonical path is the key, so "." and its absolute form count as one folder. When
    // canonicalising fails, the path as given is used.
    std::filesystem::path key = std::filesystem::weakly_canonical(folder, error);
    if (error) key = folder;
    {
        const std::lock_guard lock(mutex);
        // The key is recorded under the lock before sweeping, so only the first caller for a
        // folder sweeps. The sweep itself runs outside the lock.
        if (!swept.insert(key.string()).second) return;
    }
    CSafeFileWriter::SweepStaleTemporaries(folder);
}

}  // namespace

bool CSafeFileWriter::IsTemporaryName(const std::string& name) {
    // "." + target name + "." + process id + "." + counter + ".tmp"
    constexpr std::string_view kSuffix = ".tmp";
    std::string_view rest = name;
    // ".tmp" itself starts with the dot that is also the suffix's.
    if (rest.size() <= kSuffix.size() + 1 || !rest.starts_with('.') || !rest.ends_with(kSuffix)) {
        return false;
    }
    rest.remove_prefix(1);
    rest.remove_suffix(kSuffix.size());
    const size_t counterDot = rest.rfind('.');
    if (counterDot == std::string_view::npos || !AllDigits(rest.substr(counterDot + 1)))
        return false;
    rest = rest.substr(0, counterDot);
    const size_t pidDot = rest.rfind('.');
    return pidDot != std::string_view::npos && pidDot > 0 && AllDigits(rest.substr(pidDot + 1));
}

std::size_t CSafeFileWriter::SweepStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    const std::time_t now = std::time(nullptr);
    std::size_t removed = 0;
    for (const auto& entry : entries) {
        if (!IsTemporaryName(entry.path().filename().string())) continue;
        // lstat: a link of that name is no file of ours, whatever it points to.
        struct stat info {};
        // Only regular files owned by the effective user pass. Other files, and entries lstat
        // fails on, are skipped.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid()) {
            continue;
        }
        // Only files unmodified for at least kStaleAge are removed. A failed unlink is not
        // counted.
        if (now - info.st_mtime < kStaleAge.count()) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

Status CSafeFileWriter::Write(const std::filesystem::path& target, const Producer& produce) const {
    const auto fail = [&](const std::string& reason) {
        return Status::Error("Cannot write \"" + target.string() + "\": " + reason);
    };
    // A path that ends in a separator has no filename.
    if (!target.has_filename()) {
        return fail("the path names no file");
    }
    struct stat existing {};
    // A target that is a folder is refused before any temporary file is made. A failed stat, such
    // as for a file not yet there, lets the write go on.
    if (::stat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        return fail(SystemReason(EISDIR));
    }

    SweepOnFirstWrite(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
    CTemporaryFile temporary;
    if (const int error = temporary.Create(target); error != 0) {
        return fail(SystemReason(error));
    }
    CFileSink fileSink(temporary.fd());
    // When set, the wrapper receives the file sink and returns the sink that produce writes into.
    // A null result falls back to the file sink itself.
    std::unique_ptr<IByteSink> wrapped = wrapper_ ? wrapper_(fileSink) : nullptr;
    if (Status produced = produce(wrapped ? *wrapped : fileSink); !produced.ok()) {
        return fail(produced.message());
    }
    if (const int error = temporary.Finish(); error != 0) {
        return fail(SystemReason(error));
    }
    // The temporary file lies in the target's folder, so rename replaces the target in one step.
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) {
        return fail(SystemReason(errno));
    }
    temporary.Keep();
    std::filesystem::path folder = target.parent_path();
    // The target already holds the new content here. A failure is reported, but the rename is not
    // undone.
    if (const int error = FlushFolder(folder.empty() ? "." : folder); error != 0) {
        return fail("written, but the folder could not be flushed to the disk: " +
                    SystemReason(error));
    }
    return Status::Ok();
}

}  // namespace pelorane::base
