#include "Broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pelorane::publish::test {
namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void RunQuietly(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::abort();
}

}  // namespace

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

CBroker::CBroker(const Login* login) : port_(FreePort()) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "pelorane-broker-XXXXXX").string();
    folder_ = mkdtemp(folder.data());
    config_ = folder_ + "/mosquitto.conf";
    std::ofstream config(config_);
    config << "listener " << port_ << " 127.0.0.1\n"
           << "persistence false\n"
           << "log_dest none\n"
           // Run as whoever runs the test, root included, so the files here stay readable.
           << "user " << getpwuid(getuid())->pw_name << "\n";
    if (login) {
        const std::string passwords = folder_ + "/passwords";
        RunQuietly(std::string(PELORANE_MOSQUITTO_PASSWD) + " -b -c " + passwords + " " +
                   login->user + " " + login->password);
        config << "allow_anonymous false\npassword_file " << passwords << "\n";
    } else {
        config << "allow_anonymous true\n";
    }
}

CBroker::~CBroker() {
    Stop();
    std::filesystem::remove_all(folder_);
}

bool CBroker::Start() {
    pid_ = fork();
    if (pid_ == 0) {
        // It warns on standard error when run as root, as in a container.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl(PELORANE_MOSQUITTO, PELORANE_MOSQUITTO, "-c", config_.c_str(), nullptr);
        _exit(127);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (Accepts(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void CBroker::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace pelorane::publish::test
