#pragma once

#include <filesystem>

namespace veltar {

// Where the settings file is read from and written to.
struct SettingsLocation
{
    std::filesystem::path readPath;
    std::filesystem::path writePath;
};

// The executable's path with its extension (the part from the last "." after
// the last separator) replaced by ".ini", or ".ini" appended. Where the
// executable is an installed one (its folder is `installFolder`, the folder
// the build installs programs to, or its folder cannot be written), the
// per-user file $XDG_CONFIG_HOME/veltar/veltar.ini (~/.config/... where unset;
// %APPDATA%\veltar\veltar.ini on Windows) is written instead, and read when
// it exists (else the one beside the executable is read). So even the
// superuser, who may write anywhere, never leaves a settings file in a system
// folder.
std::filesystem::path SettingsPathBeside(const std::filesystem::path &executable);
SettingsLocation LocateSettings(
    const std::filesystem::path &executable, const std::filesystem::path &installFolder = {});

// Called once before a save: where the file to be written differs from the
// one read and does not exist yet, its folder is made and the file read is
// copied there, so that sections and lines the program does not use survive.
// False when the folder cannot be made, the file read exists but cannot be
// read whole, or the copy cannot be written; the save must then not go on,
// or the file written would lose what the one read holds.
bool PrepareSettingsForWriting(const SettingsLocation &location);

} // namespace veltar
