#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace pelorane::base {

// A file's bytes, or why they were not read.
struct FileBytes {
    std::string bytes;
    // Empty when read; otherwise the reason, without the file's name, for the caller's line
    // that names it: "it is a directory", "it is larger than 64 KiB", ...
    std::string problem;
    bool missing = false;       // there is no such file: a file the program looks for may be absent
    std::uint64_t skipped = 0;  // bytes before the ones read, for a tail
    bool ok() const { return problem.empty(); }
};

// What a reader accepts.
struct FileLimit {
    std::size_t maxBytes = 0;
    bool pipes = false;  // a pipe as well as a regular file, as a shell's <(...) gives one
};

// The whole file when it is a regular file (or a pipe, where allowed) of at most maxBytes.
// A fifo without a writer never blocks the open, and no more than maxBytes + 1 bytes are
// read whatever size the file claims, so /dev/zero, a directory or a file that grows while
// it is read is refused rather than read into memory.
FileBytes ReadBoundedFile(const std::filesystem::path& path, const FileLimit& limit);

// Whether ReadBoundedFile would take the file, without reading it (`bytes` stay empty): for
// a file that a reader of its own opens by name.
FileBytes CheckFile(const std::filesystem::path& path, const FileLimit& limit);

// The last maxBytes of a regular file: for an append-only log that may outgrow any cap.
// `skipped` counts the bytes left out before them, so the first line may be a part.
FileBytes ReadFileTail(const std::filesystem::path& path, std::size_t maxBytes);

// "64 KiB", "1 MiB", "700 bytes": a cap as a person reads it.
std::string SizeText(std::size_t bytes);

}  // namespace pelorane::base
