/*
 * Opens a pseudo-terminal for the simulator. The master end is left non-blocking for the
 * simulator, and the slave end is held open, raw, at 9600 baud. MakeLink can point a fixed path at
 * the slave's name. Each failure stores the failing call and strerror text in error_ and returns
 * false. The destructor removes the link and closes both ends.
 */
#include "sim/PseudoTerminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pelorane::sim {

CPseudoTerminal::~CPseudoTerminal() {
    if (!linkPath_.empty()) unlink(linkPath_.c_str());
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

// Reads errno, so it must be called directly after the failing call.
bool CPseudoTerminal::Fail(const std::string& what) {
    error_ = what + ": " + std::strerror(errno);
    return false;
}

bool CPseudoTerminal::Open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return Fail("posix_openpt");
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) return Fail("unlockpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) return Fail("ptsname");
    slavePath_ = name;
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return Fail("open " + slavePath_);
    // Raw from the start: an echoing line discipline would send every request straight
    // back to the simulator as if it had come from the program.
    termios line{};
    if (tcgetattr(slave_, &line) != 0) return Fail("tcgetattr");
    cfmakeraw(&line);
    cfsetispeed(&line, B9600);
    cfsetospeed(&line, B9600);
    if (tcsetattr(slave_, TCSANOW, &line) != 0) return Fail("tcsetattr");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

// Only an existing symlink is replaced; a regular file or any other entry at the path is refused
// with EEXIST.
bool CPseudoTerminal::MakeLink(const std::string& path) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            errno = EEXIST;
            return Fail("link " + path);
        }
        if (unlink(path.c_str()) != 0) return Fail("unlink " + path);
    }
    // linkPath_ is set only after the link exists, so the destructor never unlinks a path this
    // object did not create.
    if (symlink(slavePath_.c_str(), path.c_str()) != 0) return Fail("symlink " + path);
    linkPath_ = path;
    return true;
}

}  // namespace pelorane::sim
