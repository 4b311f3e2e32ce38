// Why a device does not open, as discovery tells the user.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "link/TermiosPort.h"

namespace pelorane::link {
namespace {

// The terminal side of a pseudo-terminal pair, held open by the test.
class PseudoTerminal {
public:
    // posix_openpt gives the master side, and both grantpt and unlockpt must succeed before
    // ptsname names a usable slave device; if any step fails, path_ stays empty and the test stops
    // at its ASSERT.
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            path_ = ptsname(master_);
    }
    // Closing the master ends the pair, so the slave path is good only while this object lives.
    ~PseudoTerminal() {
        if (master_ >= 0) close(master_);
    }
    const std::string& path() const { return path_; }

private:
    int master_;
    std::string path_;
};

TEST(TermiosPortOpen, SaysWhyADeviceDoesNotOpen) {
    PseudoTerminal line;
    ASSERT_FALSE(line.path().empty());
    // `first` must stay open through the whole loop below, because the third case expects EBUSY
    // only while it holds the same device.
    CTermiosPort first(line.path());
    EXPECT_TRUE(first.Open().ok());

    const std::string plainFile = (std::filesystem::temp_directory_path() /
                                   ("pelorane-not-a-tty-" + std::to_string(getpid())))
                                      .string();
    // Creating an empty regular file and closing it at once gives a path that opens but is not a
    // terminal, which is the ENOTTY case.
    std::fclose(std::fopen(plainFile.c_str(), "w"));
    const struct {
        std::string device;
        int error;
    } cases[] = {
        {"/dev/pelorane-no-such-device", ENOENT},
        {plainFile, ENOTTY},
        {line.path(), EBUSY},  // held by `first`
    };
    for (const auto& c : cases) {
        CTermiosPort port(c.device);
        const PortStatus status = port.Open();
        EXPECT_FALSE(status.ok()) << c.device;
        EXPECT_EQ(status.errorCode(), c.error) << c.device;
        // A failed Open must leave the port closed, whatever the error.
        EXPECT_FALSE(port.IsOpen()) << c.device;
    }
    std::filesystem::remove(plainFile);
}

}  // namespace
}  // namespace pelorane::link
