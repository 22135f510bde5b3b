#pragma once

#include "result.h"

#include <filesystem>
#include <string>

namespace veltar::publish {

// The password in a password file: its first line, without the line end
// (LF, or CR LF). Fails when the file cannot be read or its first line is
// empty. Only the first 4096 bytes are read.
Result<std::string> ReadPasswordFile(const std::filesystem::path &path);

} // namespace veltar::publish
