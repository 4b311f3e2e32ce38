#pragma once

#include <sys/types.h>

#include <string>

namespace pelorane::publish::test {

// A mosquitto broker of the test's own on a free loopback port, configured in a temporary
// folder: anonymous, or with one user and password. Stop and Start again keep the port.
class CBroker {
public:
    struct Login {
        std::string user;
        std::string password;
    };

    explicit CBroker(const Login* login = nullptr);
    ~CBroker();
    CBroker(const CBroker&) = delete;
    CBroker& operator=(const CBroker&) = delete;

    // True once the broker takes connections.
    bool Start();
    void Stop();
    int port() const { return port_; }

private:
    std::string folder_;
    std::string config_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A loopback port nobody listens on at the moment of the call.
int FreePort();

}  // namespace pelorane::publish::test
