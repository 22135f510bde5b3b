// The entry in the port directory that publishes the simulator's device under
// a port name (COM1 -> /dev/pts/7), where the frame library looks it up.
#pragma once

#include "result.h"

#include <filesystem>
#include <string>

namespace veltar::sim {

class PortLink
{
public:
    PortLink() = default;
    ~PortLink() { Remove(); }
    PortLink(const PortLink &) = delete;
    PortLink &operator=(const PortLink &) = delete;

    // Points the entry for `portName` at `device`, creating the port directory
    // when needed. An entry already there is replaced only when it leads to
    // nothing or to another pseudo-terminal: a mapped real adapter is never
    // overwritten.
    Result<void> Publish(const std::string &portName, const std::string &device);
    // Removes the entry, but only while it still points at our device.
    void Remove();

    const std::filesystem::path &Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string device_;
};

} // namespace veltar::sim
