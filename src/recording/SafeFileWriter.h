#pragma once

#include "recording/ByteSink.h"
#include "recording/Status.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace pelorane::recording {

// Replaces a file so that it is always either the old one or the complete new one: the
// bytes go to a temporary file in the same folder, which is flushed to the disk and then
// renamed over the target. A failure at any step (full disk, no permission, the target is
// a folder, the folder is gone) removes the temporary file, leaves the target as it was
// and returns a message that names the target and the system's reason.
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

private:
    SinkWrapper wrapper_;
};

}  // namespace pelorane::recording
