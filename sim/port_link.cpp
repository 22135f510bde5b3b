/*
 * Publishes the simulator's device under a port name as a symbolic link in the port directory, and
 * takes it away again. Publish drops any link this object made, checks the name, creates the
 * directory and refuses entries that are not links or that lead to an existing device outside
 * /dev/pts/. It then links under a temporary name and renames over the entry. path_ and device_
 * record the result, so Remove, which the destructor also calls, deletes only a link still
 * pointing at that device.
 */
#include "port_link.h"

#include "port_name.h"

#include <system_error>

namespace veltar::sim {

namespace {

bool IsPseudoTerminal(const std::filesystem::path &path)
{
    // A pseudo-terminal is told apart by its path prefix alone.
    return path.string().starts_with("/dev/pts/");
}

} // namespace

Result<void> PortLink::Publish(const std::string &portName, const std::string &device)
{
    namespace fs = std::filesystem;
    // Dropping the previous link first means a failed Publish leaves none of ours behind.
    Remove();
    if (!wsp32::ParsePortName(portName))
        return Fail("not a port name: " + portName);
    const auto directory = wsp32::PortDirectory();
    if (!directory)
        return Fail("no port directory: neither XDG_CONFIG_HOME nor HOME is set");
    std::error_code error;
    fs::create_directories(*directory, error);
    if (error)
        return Fail("cannot create " + directory->string() + ": " + error.message());
    const fs::path entry = *directory / portName;
    if (fs::is_symlink(fs::symlink_status(entry, error))) {
        const fs::path target = fs::read_symlink(entry, error);
        // A link whose target is gone, or is another pseudo-terminal, may be replaced.
        if (!error && fs::exists(target, error) && !IsPseudoTerminal(target))
            return Fail(entry.string() + " already maps a device (" + target.string() + ")");
    } else if (fs::exists(fs::symlink_status(entry, error)))
        return Fail(entry.string() + " exists and is not a symbolic link");
    // A new link under a temporary name, renamed over the old one, so that
    // the name never leads nowhere while it is being replaced.
    const fs::path temporary = *directory / ("." + portName + ".new");
    // Clears a temporary link left by an earlier failed attempt, which would make create_symlink
    // fail.
    fs::remove(temporary, error);
    fs::create_symlink(device, temporary, error);
    if (!error)
        fs::rename(temporary, entry, error);
    if (error) {
        // The reason is saved because the cleanup remove below overwrites error.
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return Fail("cannot link " + entry.string() + ": " + reason);
    }
    path_ = entry;
    device_ = device;
    return {};
}

void PortLink::Remove()
{
    namespace fs = std::filesystem;
    if (path_.empty())
        return;
    std::error_code error;
    // The link is deleted only if it still leads to our device, so one that something else has
    // since repointed stays.
    if (fs::read_symlink(path_, error) == fs::path(device_) && !error)
        fs::remove(path_, error);
    // The record is cleared even when the link was left alone, so a later Remove does nothing.
    path_.clear();
    device_.clear();
}

} // namespace veltar::sim
