#pragma once

#include "result.h"

#include <string>
#include <string_view>

namespace veltar::publish {

// Where rows are published: a broker and the topic prefix under which this
// recorder's topics live ("lab/bench1" gives lab/bench1/rows, .../status,
// .../info).
struct BrokerUrl
{
    bool tls = false; // mqtts: TLS, verifying the broker's name
    std::string host; // a name, an IPv4 address, or an IPv6 address without brackets
    int port = 0;
    std::string prefix;

    // The URL as written back: scheme, host, port and prefix.
    std::string Text() const;
};

inline constexpr int PlainPort = 1883;
inline constexpr int TlsPort = 8883;

// Reads "mqtt://HOST[:PORT]/PREFIX" or "mqtts://HOST[:PORT]/PREFIX" (IPv6
// hosts in brackets). The port defaults to 1883, or 8883 with TLS. The prefix
// is one or more topic levels without the wildcards "+" and "#", control
// characters or a trailing "/". A user name or password in the URL is
// refused: it would stand on the command line, where every user sees it.
Result<BrokerUrl> ParseBrokerUrl(std::string_view text);

} // namespace veltar::publish
