#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltar::testing {

// A listening socket on a free port of 127.0.0.1 whose connections the
// kernel completes and nobody ever reads: a broker that hangs.
class SilentListener
{
public:
    SilentListener()
    {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::listen(socket_, 8) == 0
            && ::getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(socket_); }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    // 0 when no socket could listen.
    int Port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

} // namespace veltar::testing
