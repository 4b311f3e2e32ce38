#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "base/ByteSink.h"
#include "base/Status.h"

namespace pelorane::base {

// Replaces a file so that it is always either the old one or the complete new one: the
// bytes go to a temporary file in the same folder, which is flushed to the disk and then
// renamed over the target. A failure at any step (full disk, no permission, the target is
// a folder, the folder is gone) removes the temporary file, leaves the target as it was
// and returns a message that names the target and the system's reason.
//
// A writer that is killed part of the way leaves its temporary file behind. The first write
// into a folder in this process therefore removes such leftovers: files named the way this
// writer names its temporary files, owned by this user and untouched for an hour. Another
// program's files, or a write still in progress elsewhere, match none of that.
class CSafeFileWriter {
public:
    using Producer = std::function<Status(IByteSink&)>;
    // Puts a sink of its own in front of the one that writes the temporary file; tests
    // use it to make a write fail part of the way through.
    using SinkWrapper = std::function<std::unique_ptr<IByteSink>(IByteSink& fileSink)>;

    CSafeFileWriter() = default;
    explicit CSafeFileWriter(SinkWrapper wrapper) : wrapper_(std::move(wrapper)) {}

    // `produce` writes the whole content into the sink it is given.
    Status Write(const std::filesystem::path& target, const Producer& produce) const;

    // A temporary file this long untouched belongs to a writer that is gone: writing one
    // workbook takes well under a second.
    static constexpr std::chrono::seconds kStaleAge{3600};
    // Whether `name` is a name this writer gives its temporary files.
    static bool IsTemporaryName(const std::string& name);
    // Removes the stale temporary files of this writer in `folder`; the number removed.
    static std::size_t SweepStaleTemporaries(const std::filesystem::path& folder);

private:
    SinkWrapper wrapper_;
};

}  // namespace pelorane::base
