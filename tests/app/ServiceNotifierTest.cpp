// The service manager's side of the notifications: a datagram socket named by NOTIFY_SOCKET,
// as systemd makes one for a Type=notify unit.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/ServiceNotifier.h"

namespace pelorane::app {
namespace {

class ServiceManagerSocket {
public:
    explicit ServiceManagerSocket(const std::string& path)
        : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        setenv("NOTIFY_SOCKET", path.c_str(), 1);
    }
    ~ServiceManagerSocket() {
        unsetenv("NOTIFY_SOCKET");
        close(fd_);
    }

    // The datagrams that came since the last call.
    std::vector<std::string> Received() {
        std::vector<std::string> messages;
        char buffer[512];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            messages.emplace_back(buffer, static_cast<size_t>(n));
        return messages;
    }

private:
    int fd_;
};

// Ready once with its status; a ping for each step monitoring got on, and none while the count
// stands still, however often the loop asks.
TEST(ServiceNotifier, PingsOnlyWhenMonitoringGotOn) {
    recording::testing::TempFolder folder;
    ServiceManagerSocket manager((folder / "notify").string());
    CServiceNotifier notifier;

    notifier.Ready("monitoring");
    EXPECT_EQ(manager.Received(), std::vector<std::string>{"READY=1\nSTATUS=monitoring"});

    notifier.Alive(7);
    EXPECT_EQ(manager.Received(), std::vector<std::string>{"WATCHDOG=1"});
    for (int i = 0; i < 20; ++i) notifier.Alive(7);
    EXPECT_TRUE(manager.Received().empty());
    notifier.Alive(8);
    EXPECT_EQ(manager.Received(), std::vector<std::string>{"WATCHDOG=1"});
}

// Started by hand, there is nobody to tell: nothing fails.
TEST(ServiceNotifier, WithoutAServiceManagerNothingHappens) {
    unsetenv("NOTIFY_SOCKET");
    CServiceNotifier notifier;
    notifier.Ready("monitoring");
    notifier.Alive(1);
}

}  // namespace
}  // namespace pelorane::app
