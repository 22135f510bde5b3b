/*
 * Parses "COMn" names and maps them to device paths. ParsePortName checks the form, and
 * PortDirectory finds the mapping folder from the environment. ResolvePortDevice uses both,
 * preferring a directory entry, resolved through its links, over the /dev/ttyS fallback.
 */
#include "port_name.h"

#include <cstdlib>
#include <system_error>

namespace wsp32 {

std::optional<int> ParsePortName(std::string_view name)
{
    constexpr std::string_view prefix = "COM";
    // At most three digits, so "COM" alone or "COM1234" is refused before any digit is read, and
    // the number cannot grow large.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3
        || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    // A leading zero is refused, which also refuses "COM0".
    if (digits.front() == '0')
        return std::nullopt;
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Example: "COM256" parses to 256 and is refused; "COM255" gives 255.
    if (number > 255)
        return std::nullopt;
    return number;
}

namespace {

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char *variable)
{
    const char *value = std::getenv(variable);
    // Unset and empty count alike as absent, so PortDirectory goes on to HOME.
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<std::filesystem::path> PortDirectory()
{
    if (auto config = AbsoluteFromEnvironment("XDG_CONFIG_HOME"))
        return *config / "wsp32" / "ports";
    if (auto home = AbsoluteFromEnvironment("HOME"))
        return *home / ".config" / "wsp32" / "ports";
    return std::nullopt;
}

bool IsMappedInPortDirectory([[maybe_unused]] std::string_view name)
{
#if defined(_WIN32)
    // Windows names its ports itself.
    return false;
#else
    const auto directory = PortDirectory();
    if (!directory)
        return false;
    std::error_code error;
    // symlink_status looks at the entry itself rather than its target, so a link whose device is
    // gone still counts as mapped.
    return std::filesystem::symlink_status(*directory / std::string(name), error).type()
        != std::filesystem::file_type::not_found;
#endif
}

std::optional<std::string> ResolvePortDevice(std::string_view name)
{
    const std::optional<int> number = ParsePortName(name);
    if (!number)
        return std::nullopt;
#if defined(_WIN32)
    // The device namespace: the only form that reaches COM10 and above.
    return "\\\\.\\" + std::string(name);
#else
    if (const auto directory = PortDirectory()) {
        const std::filesystem::path entry = *directory / std::string(name);
        std::error_code error;
        if (std::filesystem::symlink_status(entry, error).type()
            != std::filesystem::file_type::not_found) {
            // canonical fails when the link's target is missing, and the name then resolves to
            // nothing rather than falling back to /dev/ttyS.
            const std::filesystem::path device = std::filesystem::canonical(entry, error);
            if (error)
                return std::nullopt;
            return device.string();
        }
    }
    // Example: "COM1" with no entry in the port directory gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(*number - 1);
#endif
}

} // namespace wsp32
