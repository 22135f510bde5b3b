#include "atomic_file_writer.h"

#include "write_target.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace veltar {
namespace {

constexpr int kTemporaryNameAttempts = 16;

struct TemporaryFile
{
    int descriptor = -1;
    std::filesystem::path path;
};

std::filesystem::path TemporaryName(const std::filesystem::path &folder, const std::string &base)
{
    static std::atomic<unsigned> serial {0};
    return folder
        / ("." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".tmp");
}

// A new, empty file in `folder` under a name no other file has. `failure`
// receives errno when none can be made.
std::optional<TemporaryFile> CreateTemporaryFile(
    const std::filesystem::path &folder, const std::string &base, int &failure)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        TemporaryFile file {-1, TemporaryName(folder, base)};
        file.descriptor = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.descriptor >= 0) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    failure = errno;
    return std::nullopt;
}

// The errno of a failed step, or 0. Each step runs only while all before it
// succeeded, so the first failure is the one reported.
using Failure = int;

Failure Errno(bool done)
{
    return done ? 0 : (errno != 0 ? errno : EIO);
}

Failure WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written == 0 ? EIO : errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Closes `descriptor`, keeping an earlier failure over the close's own.
Failure CloseAfter(int descriptor, Failure earlier)
{
    const Failure closing = Errno(::close(descriptor) == 0);
    return earlier != 0 ? earlier : closing;
}

Result<void> FailWith(Failure failure)
{
    return Fail(std::strerror(failure));
}

// Makes a rename in `folder` survive a crash; where that is not possible the
// rename has happened all the same, so a failure here changes nothing.
void SyncFolder(const std::filesystem::path &folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// `existing` is the status of the file replaced, null when there is none.
Result<void> ReplaceThroughTemporary(const std::filesystem::path &target, std::string_view bytes,
    const struct stat *existing, const TemporaryFile &temporary)
{
    const int descriptor = temporary.descriptor;
    Failure failure = WriteAll(descriptor, bytes);
    if (failure == 0 && existing != nullptr)
        failure = Errno(::fchmod(descriptor, existing->st_mode & 07777U) == 0);
    if (failure == 0)
        failure = Errno(::fsync(descriptor) == 0);
    failure = CloseAfter(descriptor, failure);
    if (failure == 0)
        failure = Errno(::rename(temporary.path.c_str(), target.c_str()) == 0);
    if (failure != 0) {
        ::unlink(temporary.path.c_str());
        return FailWith(failure);
    }
    SyncFolder(FolderOf(target));
    return {};
}

Result<void> OverwriteInPlace(const std::filesystem::path &target, std::string_view bytes)
{
    const int descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return FailWith(errno);
    }
    Failure failure = WriteAll(descriptor, bytes);
    if (failure == 0)
        failure = Errno(::ftruncate(descriptor, static_cast<off_t>(bytes.size())) == 0);
    if (failure == 0)
        failure = Errno(::fsync(descriptor) == 0);
    failure = CloseAfter(descriptor, failure);
    if (failure != 0)
        return FailWith(failure);
    return {};
}

// 0 when this process may open `file` for writing, else the reason.
Failure MayWrite(const std::filesystem::path &file)
{
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    ::close(descriptor);
    return 0;
}

} // namespace

Result<void> ReplaceFileContents(const std::filesystem::path &path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> target = WriteTarget(path);
    if (!target) {
        return Fail("the symbolic link cannot be followed");
    }
    struct stat status
    {
    };
    const bool exists = ::stat(target->c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return FailWith(errno);
    }
    if (exists && !S_ISREG(status.st_mode)) {
        return Fail("not a regular file");
    }
    if (const Failure refused = exists ? MayWrite(*target) : 0; refused != 0) {
        return FailWith(refused);
    }
    int failure = 0;
    const std::optional<TemporaryFile> temporary
        = CreateTemporaryFile(FolderOf(*target), target->filename().string(), failure);
    if (temporary) {
        return ReplaceThroughTemporary(*target, bytes, exists ? &status : nullptr, *temporary);
    }
    if (exists && (failure == EACCES || failure == EPERM)) {
        return OverwriteInPlace(*target, bytes);
    }
    return FailWith(failure);
}

bool CanCreateFilesIn(const std::filesystem::path &folder)
{
    int failure = 0;
    const std::optional<TemporaryFile> probe = CreateTemporaryFile(folder, "write-probe", failure);
    if (!probe) {
        return false;
    }
    ::close(probe->descriptor);
    ::unlink(probe->path.c_str());
    return true;
}

} // namespace veltar
