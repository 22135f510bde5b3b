#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace veltar {

struct BoundedFileContents
{
    enum class Outcome {
        Read, // bytes holds the whole file
        Missing, // nothing stands at the path
        Failed, // not a regular file, unreadable, or larger than the limit
    };
    Outcome outcome = Outcome::Missing;
    std::string bytes;
};

// The whole content of a regular file of at most `limit` bytes. Reads at most
// limit + 1 bytes whatever the file claims, so a file that grows meanwhile
// cannot make it read more.
BoundedFileContents ReadFileBounded(const std::filesystem::path &path, std::size_t limit);

} // namespace veltar
