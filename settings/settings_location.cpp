/*
 * Chooses where the settings file is read from and written to, and copies it into place before the
 * first write to a new location. LocateSettings keeps both paths beside the executable unless that
 * folder is the install folder or cannot take new files. In those cases the per-user path becomes
 * the write path, and also the read path once it exists. PrepareSettingsForWriting runs before a
 * save: when the two paths differ and the write path does not exist yet, it creates the folders
 * and copies the file read, bounded by kIniFileMaxBytes.
 */
#include "settings_location.h"

#include "atomic_file_writer.h"
#include "bounded_file_reader.h"
#include "ini_file.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace veltar {
namespace {

#ifdef _WIN32

// %APPDATA%\veltar\veltar.ini, read as UTF-16 so that any user name works.
std::optional<std::filesystem::path> PerUserSettingsPath()
{
    const wchar_t *value = _wgetenv(L"APPDATA");
    if (value == nullptr || *value == L'\0') {
        return std::nullopt;
    }
    const std::filesystem::path appData(value);
    // A relative value would resolve against the current folder, so it counts as unset.
    if (!appData.is_absolute()) {
        return std::nullopt;
    }
    return appData / "veltar" / "veltar.ini";
}

#else

// An environment variable that is set to an absolute path.
std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char *name)
{
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

// $XDG_CONFIG_HOME/veltar/veltar.ini, or ~/.config/veltar/veltar.ini where
// that variable is unset (or, as the XDG rules say, not absolute).
std::optional<std::filesystem::path> PerUserSettingsPath()
{
    std::optional<std::filesystem::path> configHome
        = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
    if (!configHome) {
        const std::optional<std::filesystem::path> home = AbsolutePathFromEnvironment("HOME");
        if (!home) {
            return std::nullopt;
        }
        // Used only when XDG_CONFIG_HOME is unset, empty or relative; with HOME also unusable
        // there is no per-user path.
        configHome = *home / ".config";
    }
    return *configHome / "veltar" / "veltar.ini";
}

#endif

bool IsExistingFile(const std::filesystem::path &path)
{
    std::error_code error;
    // With the error_code overload, a failing check returns false, so an unreadable path counts as
    // absent.
    return std::filesystem::exists(path, error);
}

// True when both folders exist and are the same one (through links too).
bool IsSameFolder(const std::filesystem::path &a, const std::filesystem::path &b)
{
    // Empty paths are rejected here rather than passed to equivalent.
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code error;
    // equivalent reports an error when either folder is missing; that counts as different folders.
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

std::filesystem::path SettingsPathBeside(const std::filesystem::path &executable)
{
    // Only the file name is searched for a dot, so dots in folder names do not count:
    // "bin/tool.exe" gives "bin/tool.ini".
    std::string name = executable.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return executable.parent_path() / (name + ".ini");
}

SettingsLocation LocateSettings(
    const std::filesystem::path &executable, const std::filesystem::path &installFolder)
{
    const std::filesystem::path beside = SettingsPathBeside(executable);
    // A bare executable name has an empty parent; "." makes the checks below test the current
    // folder.
    const std::filesystem::path folder
        = beside.parent_path().empty() ? std::filesystem::path(".") : beside.parent_path();
    // With the default empty installFolder, only whether the folder can take new files decides.
    if (!IsSameFolder(folder, installFolder) && CanCreateFilesIn(folder)) {
        return {beside, beside};
    }
    const std::optional<std::filesystem::path> perUser = PerUserSettingsPath();
    if (!perUser) {
        return {beside, beside};
    }
    // The per-user file is always the write target here, but it is read only once it exists.
    return {IsExistingFile(*perUser) ? *perUser : beside, *perUser};
}

bool PrepareSettingsForWriting(const SettingsLocation &location)
{
    // Same path: the save rewrites the file that was read, so there is nothing to copy.
    if (location.writePath == location.readPath) {
        return true;
    }
    std::error_code error;
    // symlink_status makes a dangling link count as existing, so the copy never writes through it.
    const std::filesystem::file_status status
        = std::filesystem::symlink_status(location.writePath, error);
    if (std::filesystem::exists(status)) {
        return true;
    }
    // A missing file is the expected case; any other status error stops the save.
    if (error && error != std::errc::no_such_file_or_directory) {
        return false;
    }
    std::filesystem::create_directories(location.writePath.parent_path(), error);
    if (error) {
        return false;
    }
    const BoundedFileContents original = ReadFileBounded(location.readPath, kIniFileMaxBytes);
    switch (original.outcome) {
    case BoundedFileContents::Outcome::Read:
        return ReplaceFileContents(location.writePath, original.bytes).Ok();
    case BoundedFileContents::Outcome::Missing:
        // A missing source leaves nothing to preserve, so the save may create the file fresh.
        return true;
    case BoundedFileContents::Outcome::Failed:
        break;
    }
    return false;
}

} // namespace veltar
