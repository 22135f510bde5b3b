/*
 * Parses and checks a broker URL. ParseBrokerUrl reads the scheme, which sets tls, and splits the
 * rest at its first slash into authority and topic prefix. ReadAuthority takes the host and port
 * from the authority: a bracketed IPv6 address or a plain name, with the scheme's default port
 * when none is given. CheckPrefix validates the prefix. Every rejection made through Bad carries
 * the allowed form appended. Text writes the URL back with the port always present.
 */
#include "broker_url.h"

#include <charconv>

namespace veltar::publish {

namespace {

constexpr std::string_view Allowed
    = "mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX is allowed";

// The longest topic prefix taken: MQTT topics are at most 65535 bytes, and
// the suffixes are added to it.
constexpr std::size_t MaxPrefix = 4096;

Error Bad(std::string_view why)
{
    return Fail(std::string(why) + " (" + std::string(Allowed) + ")");
}

bool HostCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_';
}

bool Ipv6Character(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':'
        || c == '.';
}

// from_chars stops at the first character that is not a digit, so the end check rejects trailing
// text such as "80x". A leading "+" or an empty text is an error, and "0" fails the range check.
Result<int> ReadPort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 1
        || port > 65535)
        return Bad("the port must be a number from 1 to 65535");
    return port;
}

// The host and port of the authority, with the default port where none.
Result<BrokerUrl> ReadAuthority(std::string_view authority, BrokerUrl url)
{
    // Any '@' is rejected, so credentials in the URL are never parsed.
    if (authority.find('@') != std::string_view::npos)
        return Fail("a user name or password does not belong in the URL: use --mqtt-user and "
                    "--mqtt-password-file or VELTAR_MQTT_PASSWORD");
    std::string_view port;
    // Example: "[::1]:1884" gives host "::1" and port "1884". "[::1]" alone takes the default
    // port, while "[::1]:" is rejected as an empty port. "[]" leaves an empty host, which is
    // caught below.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return Bad("the IPv6 address has no closing \"]\"");
        url.host = std::string(authority.substr(1, close - 1));
        for (const char c : url.host) {
            if (!Ipv6Character(c))
                return Bad("the IPv6 address holds a character it may not");
        }
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return Bad("only \":PORT\" may follow the IPv6 address");
        port = rest.empty() ? rest : rest.substr(1);
        if (!rest.empty() && port.empty())
            return Bad("the port is empty");
    } else {
        // Example: "host:80" gives host "host" and port "80". A second colon stays in the port
        // text and fails ReadPort. An unbracketed "::1" leaves an empty host.
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        for (const char c : url.host) {
            if (!HostCharacter(c))
                return Bad("the host name holds a character it may not");
        }
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty())
                return Bad("the port is empty");
        }
    }
    if (url.host.empty())
        return Bad("the host is missing");
    if (port.empty()) {
        // url.tls was set from the scheme before the authority was read.
        url.port = url.tls ? TlsPort : PlainPort;
        return url;
    }
    Result<int> number = ReadPort(port);
    if (!number)
        return std::move(number).TakeError();
    url.port = *number;
    return url;
}

Result<void> CheckPrefix(std::string_view prefix)
{
    if (prefix.empty())
        return Bad("the topic prefix after the host is missing");
    if (prefix.size() > MaxPrefix)
        return Bad("the topic prefix is longer than 4096 bytes");
    if (prefix.back() == '/')
        return Bad("the topic prefix may not end with \"/\"");
    // The cast makes bytes of 0x80 and above pass. Only bytes below 0x20 and 0x7F are refused as
    // control characters.
    for (const char c : prefix) {
        if (c == '+' || c == '#')
            return Bad("the topic prefix may not hold the wildcards \"+\" or \"#\"");
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return Bad("the topic prefix may not hold control characters");
    }
    return {};
}

} // namespace

std::string BrokerUrl::Text() const
{
    const bool ipv6 = host.find(':') != std::string::npos;
    return std::string(tls ? "mqtts://" : "mqtt://") + (ipv6 ? "[" + host + "]" : host) + ":"
        + std::to_string(port) + "/" + prefix;
}

Result<BrokerUrl> ParseBrokerUrl(std::string_view text)
{
    BrokerUrl url;
    std::string_view rest;
    if (text.starts_with("mqtt://")) {
        rest = text.substr(7);
    } else if (text.starts_with("mqtts://")) {
        url.tls = true;
        rest = text.substr(8);
    } else {
        return Bad("the scheme must be mqtt:// or mqtts://");
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return Bad("the topic prefix after the host is missing");
    Result<BrokerUrl> read = ReadAuthority(rest.substr(0, slash), std::move(url));
    if (!read)
        return read;
    const std::string_view prefix = rest.substr(slash + 1);
    if (Result<void> checked = CheckPrefix(prefix); !checked)
        return std::move(checked).TakeError();
    // The prefix is stored only after the authority and the prefix have both passed their checks.
    read->prefix = std::string(prefix);
    return read;
}

} // namespace veltar::publish
