/*
 * Reads a whole regular file into memory but refuses any file over a byte limit, and tells a
 * missing path apart from every other failure. A status check sorts the path first. The file is
 * then read in fixed chunks until end of file, or until it is one byte past the limit.
 */
#include "bounded_file_reader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace veltar {
namespace {

constexpr std::size_t kChunkBytes = 16 * 1024;

BoundedFileContents Failed()
{
    return {BoundedFileContents::Outcome::Failed, {}};
}

} // namespace

BoundedFileContents ReadFileBounded(const std::filesystem::path &path, std::size_t limit)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Checked before `error`, so a missing path reads as Missing whatever the error code holds.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {BoundedFileContents::Outcome::Missing, {}};
    }
    if (error || status.type() != std::filesystem::file_type::regular) {
        return Failed();
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return Failed();
    }
    BoundedFileContents contents {BoundedFileContents::Outcome::Read, {}};
    std::array<char, kChunkBytes> chunk {};
    while (contents.bytes.size() <= limit) {
        // Asks for no more than limit + 1 bytes in total: with limit 10 and 10 bytes held it asks
        // for 1, and getting that byte marks the file as too large.
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - contents.bytes.size());
        stream.read(chunk.data(), static_cast<std::streamsize>(wanted));
        const auto got = static_cast<std::size_t>(stream.gcount());
        contents.bytes.append(chunk.data(), got);
        if (stream.bad()) {
            return Failed();
        }
        if (stream.eof()) {
            break;
        }
    }
    if (contents.bytes.size() > limit) {
        return Failed();
    }
    return contents;
}

} // namespace veltar
