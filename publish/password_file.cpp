/*
 * Reads at most the first 4096 bytes of a file in a single fread and returns its first line as the
 * password.
 */
#include "password_file.h"

#include "open_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace veltar::publish {

namespace {

constexpr std::size_t MaxRead = 4096;

} // namespace

Result<std::string> ReadPasswordFile(const std::filesystem::path &path)
{
    std::FILE *file = veltar::OpenFile(path, "rb");
    if (file == nullptr)
        return Fail(std::string("cannot be read: ") + std::strerror(errno));
    std::string text(MaxRead, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    // errno is saved before fclose, which may overwrite it.
    const int readError = errno;
    std::fclose(file);
    if (failed)
        return Fail(std::string("cannot be read: ") + std::strerror(readError));
    text.resize(got);
    const std::size_t end = text.find('\n');
    // A full buffer with no newline means the line may go on past it, so it is refused rather than
    // cut. A file of exactly 4096 bytes with no newline fails too.
    if (end == std::string::npos && got == MaxRead)
        return Fail("its first line is longer than 4095 bytes");
    text.resize(end == std::string::npos ? text.size() : end);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    if (text.empty())
        return Fail("its first line, the password, is empty");
    return text;
}

} // namespace veltar::publish
