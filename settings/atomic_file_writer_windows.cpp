#include "atomic_file_writer.h"

#include "write_target.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>

namespace veltar {
namespace {

constexpr int kTemporaryNameAttempts = 16;

// WriteFile takes a 32-bit length: longer contents go in pieces of this size.
constexpr std::size_t kLargestWrite = std::size_t {1} << 30;

struct TemporaryFile
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::filesystem::path path;
};

// What stands at the path a write must replace.
enum class TargetState {
    Missing, // nothing: the new file is simply moved there
    Writable, // a regular file this process may write
    Refused, // anything else: a folder, a device, a read-only or locked file
};

// How moving the finished temporary file over the target ended.
enum class Placement {
    Placed, // the target now holds the new content
    NotPlaced, // the target is as it was; the temporary file is still there
    Stranded, // the old file is gone and the new content is only in the temporary file
};

std::filesystem::path TemporaryName(const std::filesystem::path &folder, const std::wstring &base)
{
    static std::atomic<unsigned> serial {0};
    return folder
        / (L"." + base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-"
            + std::to_wstring(++serial) + L".tmp");
}

// A new, empty, hidden file in `folder` under a name no other file has.
// `failure` receives the system's error code when none can be made.
std::optional<TemporaryFile> CreateTemporaryFile(
    const std::filesystem::path &folder, const std::wstring &base, DWORD &failure)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        TemporaryFile file {INVALID_HANDLE_VALUE, TemporaryName(folder, base)};
        file.handle = ::CreateFileW(file.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file.handle != INVALID_HANDLE_VALUE) {
            return file;
        }
        failure = ::GetLastError();
        if (failure != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return std::nullopt;
}

// The system's error code of a failed step, or 0 (ERROR_SUCCESS). Each step
// runs only while all before it succeeded, so the first failure is reported.
using Failure = DWORD;

Failure LastError(bool done)
{
    if (done)
        return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_WRITE_FAULT;
}

Result<void> FailWith(Failure failure)
{
    return Fail(std::system_category().message(static_cast<int>(failure)));
}

Failure WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto wanted = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
        DWORD written = 0;
        if (::WriteFile(file, bytes.data(), wanted, &written, nullptr) == FALSE) {
            return LastError(false);
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return ERROR_SUCCESS;
}

// Closes `file`, keeping an earlier failure over the close's own.
Failure CloseAfter(HANDLE file, Failure earlier)
{
    const Failure closing = LastError(::CloseHandle(file) != FALSE);
    return earlier != ERROR_SUCCESS ? earlier : closing;
}

// The temporary file is hidden while it is being written; the file it
// becomes must not be.
bool Unhide(const std::filesystem::path &file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    const DWORD shown = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
    return ::SetFileAttributesW(file.c_str(), shown == 0 ? FILE_ATTRIBUTE_NORMAL : shown) != FALSE;
}

bool MoveOver(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return ::MoveFileExW(
               from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        != FALSE;
}

// Puts `temporary` in the place of the existing file `target`, which hands
// its security settings and attributes on to it where the system can.
Placement ReplaceExisting(
    const std::filesystem::path &target, const std::filesystem::path &temporary)
{
    if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
            nullptr, nullptr)
        != FALSE) {
        return Placement::Placed;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        return Placement::NotPlaced;
    }
    // The old file has been taken away already but the new one could not be
    // renamed into its place. Removing the temporary file now would lose both
    // contents, so it is moved there by a plain rename, and left where it is
    // when even that fails.
    return MoveOver(temporary, target) ? Placement::Placed : Placement::Stranded;
}

Result<void> ReplaceThroughTemporary(const std::filesystem::path &target, std::string_view bytes,
    bool targetExists, const TemporaryFile &temporary)
{
    Failure failure = WriteAll(temporary.handle, bytes);
    if (failure == ERROR_SUCCESS)
        failure = LastError(::FlushFileBuffers(temporary.handle) != FALSE);
    failure = CloseAfter(temporary.handle, failure);
    if (failure == ERROR_SUCCESS)
        failure = LastError(Unhide(temporary.path));
    Placement placement = Placement::NotPlaced;
    if (failure == ERROR_SUCCESS) {
        placement = targetExists
            ? ReplaceExisting(target, temporary.path)
            : (MoveOver(temporary.path, target) ? Placement::Placed : Placement::NotPlaced);
        if (placement != Placement::Placed)
            failure = LastError(false);
    }
    if (placement == Placement::NotPlaced) {
        ::DeleteFileW(temporary.path.c_str());
    }
    if (placement != Placement::Placed)
        return FailWith(failure);
    return {};
}

Result<void> OverwriteInPlace(const std::filesystem::path &target, std::string_view bytes)
{
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return FailWith(LastError(false));
    }
    Failure failure = WriteAll(file, bytes);
    if (failure == ERROR_SUCCESS)
        failure = LastError(::SetEndOfFile(file) != FALSE);
    if (failure == ERROR_SUCCESS)
        failure = LastError(::FlushFileBuffers(file) != FALSE);
    failure = CloseAfter(file, failure);
    if (failure != ERROR_SUCCESS)
        return FailWith(failure);
    return {};
}

// Opens the target for writing (without changing it) to learn whether it
// exists, whether it is a file on a disk, and whether it may be written.
// A folder cannot be opened this way, nor may a read-only file.
TargetState InspectTarget(const std::filesystem::path &target)
{
    const HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
            ? TargetState::Missing
            : TargetState::Refused;
    }
    const bool onDisk = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return onDisk ? TargetState::Writable : TargetState::Refused;
}

} // namespace

Result<void> ReplaceFileContents(const std::filesystem::path &path, std::string_view bytes)
{
    const std::optional<std::filesystem::path> target = WriteTarget(path);
    if (!target) {
        return Fail("the symbolic link cannot be followed");
    }
    const TargetState state = InspectTarget(*target);
    if (state == TargetState::Refused) {
        return Fail("not a regular file that may be written");
    }
    const bool exists = state == TargetState::Writable;
    DWORD failure = 0;
    const std::optional<TemporaryFile> temporary
        = CreateTemporaryFile(FolderOf(*target), target->filename().wstring(), failure);
    if (temporary) {
        return ReplaceThroughTemporary(*target, bytes, exists, *temporary);
    }
    if (exists && failure == ERROR_ACCESS_DENIED) {
        return OverwriteInPlace(*target, bytes);
    }
    return FailWith(failure);
}

bool CanCreateFilesIn(const std::filesystem::path &folder)
{
    DWORD failure = 0;
    const std::optional<TemporaryFile> probe = CreateTemporaryFile(folder, L"write-probe", failure);
    if (!probe) {
        return false;
    }
    ::CloseHandle(probe->handle);
    ::DeleteFileW(probe->path.c_str());
    return true;
}

} // namespace veltar
