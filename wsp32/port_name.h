// Port names and where they lead.
//
// A port name is "COM" in capitals followed by a number from 1 to 255 in
// decimal without leading zeros; every other form is refused. On POSIX systems
// "COMn" leads to the entry named COMn in the port directory, a symbolic link
// to the device (COM1 -> /dev/ttyUSB0), and where there is no such entry, to
// /dev/ttyS<n-1>. The port directory is $XDG_CONFIG_HOME/wsp32/ports, or
// ~/.config/wsp32/ports where that variable is unset, empty or not absolute.
// On Windows "COMn" is the system's own name of the port, opened as the
// device \\.\COMn; there is no port directory.
//
// Plain C++, no Qt: the simulator uses the same rules to publish its port.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wsp32 {

// The number n of a well-formed name "COMn", else nothing.
std::optional<int> ParsePortName(std::string_view name);

// The folder that maps port names to devices; nothing when neither
// XDG_CONFIG_HOME nor HOME gives one.
std::optional<std::filesystem::path> PortDirectory();

// The device path that a well-formed name leads to, with symbolic links
// resolved, so that two names of one device give one path. Nothing for a
// malformed name or an entry in the port directory whose target is missing.
std::optional<std::string> ResolvePortDevice(std::string_view name);

// True when the port directory holds an entry for `name`, whether or not the
// device it points to exists now.
bool IsMappedInPortDirectory(std::string_view name);

} // namespace wsp32
