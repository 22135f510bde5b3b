#pragma once

#include "broker_url.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace veltar::publish {

// Everything a publisher needs to know, read and checked by its caller.
struct PublisherSettings
{
    BrokerUrl url;
    std::string clientId; // stable across runs, so that the broker keeps the session
    std::chrono::seconds keepAlive {30}; // at least 5 s
    std::string user; // empty: no login
    std::string password;
    std::string caFile; // mqtts: empty trusts the system's certificates
    std::string certFile; // a client certificate and its key, or neither
    std::string keyFile;
    std::size_t queueLimit = 100000; // rows waiting while the broker is away
    std::chrono::milliseconds drainLimit {5000}; // at a stop, for rows still waiting
    std::chrono::milliseconds firstRetry {1000}; // reconnection backs off from here...
    std::chrono::milliseconds lastRetry {60000}; // ...doubling up to here
};

} // namespace veltar::publish
