/*
 * Path helpers for replacing a file: FolderOf never yields an empty folder, and WriteTarget
 * resolves a symbolic link so that a replacement acts on the linked file rather than on the link.
 */
#include "write_target.h"

#include <system_error>

namespace veltar {

std::filesystem::path FolderOf(const std::filesystem::path &file)
{
    const std::filesystem::path parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::optional<std::filesystem::path> WriteTarget(const std::filesystem::path &path)
{
    std::error_code error;
    // A failed symlink_status gives a status that is not a link, so a missing path is returned as
    // it stands.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        return path;
    // canonical resolves every link and fails on a dangling one, which yields nothing.
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return resolved;
}

} // namespace veltar
