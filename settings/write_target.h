#pragma once

#include <filesystem>
#include <optional>

namespace veltar {

// The folder a file stands in; "." for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path &file);

// The file a write to `path` must replace: the one a symbolic link points
// to, or `path` itself. Nothing when the link cannot be resolved.
std::optional<std::filesystem::path> WriteTarget(const std::filesystem::path &path);

} // namespace veltar
