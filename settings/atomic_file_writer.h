#pragma once

#include "result.h"

#include <filesystem>
#include <string_view>

namespace veltar {

// Makes `bytes` the whole content of the file at `path` so that a reader sees
// either the old content or the new one, never a mixture: the bytes go into
// a new file beside it (a hidden name that no other file has), are flushed to
// the disk, and that file is renamed over the target. A symbolic link at
// `path` is followed and the file it points to replaced. The new file takes
// the old one's permission bits.
//
// Fails, leaving the file as it was and nothing new behind, when something
// other than a regular file stands at `path`, when the file exists but may
// not be written, or when any step fails; the message is the system's reason
// ("Permission denied"). Where the folder may not be written
// but the existing file may, the file is overwritten in place instead, which
// is not atomic: a failure in the middle of that can leave it damaged.
Result<void> ReplaceFileContents(const std::filesystem::path &path, std::string_view bytes);

// Whether this process can create files in `folder`, found by creating and
// removing one.
bool CanCreateFilesIn(const std::filesystem::path &folder);

} // namespace veltar
