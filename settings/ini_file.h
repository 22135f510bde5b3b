#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltar {

// The largest settings file read or written: a larger file reads as missing
// (every read gives its default) and is not written (every write fails).
// Lines need no limit of their own; reading is linear in the file's size.
inline constexpr std::size_t kIniFileMaxBytes = std::size_t {1} << 20U;

// One key's value as a write sets it.
struct IniEntry
{
    std::string section;
    std::string key;
    std::string value;

    static IniEntry Integer(std::string_view section, std::string_view key, std::int32_t value);
    // 1 for true, 0 for false.
    static IniEntry Bool(std::string_view section, std::string_view key, bool value);
};

// A Windows-style INI file read and written one key at a time. Every read
// looks at the file as it is now; every write replaces the value of its own
// key only (adding the key, and its section, when missing) and leaves every
// other line byte for byte. Section and key names match regardless of case;
// blanks around "=" are ignored when reading. Nothing is held open or cached.
class IniFile
{
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path &Path() const { return path_; }

    // The key's value as an integer; `fallback` when the file, section or key
    // is missing or the value is not an integer.
    std::int32_t ReadInteger(
        std::string_view section, std::string_view key, std::int32_t fallback) const;
    // 0 reads as false, every other integer as true; `fallback` as above.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
    // The key's value with blanks at both ends and one pair of enclosing
    // quotes removed; `fallback` when the file, section or key is missing.
    std::string ReadString(
        std::string_view section, std::string_view key, std::string_view fallback) const;

    // Each write replaces the file whole and atomically (a temporary file
    // beside it, then a rename), falling back to writing in place where the
    // directory is not writable but the file is. False when the value could
    // not be written; the file is then as it was. Names and values that
    // would not read back as written (line breaks, blanks at the ends of a
    // name, "]" in a section name, "=" in a key) are not written.
    bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    // All the entries in one replacement of the file, applied in order as
    // the single writes above would apply them: the file then holds either
    // every new value or none. False, the file as it was, when any entry is
    // not writable or the result would exceed the size limit.
    bool WriteEntries(const std::vector<IniEntry> &entries);

private:
    std::filesystem::path path_;
};

} // namespace veltar
