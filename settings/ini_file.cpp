/*
 * Reads and writes single values of an INI settings file, going back to the file on disk on every
 * call. Reads load at most kIniFileMaxBytes through ReadFileBounded and search the text with
 * FindIniValue; any read failure gives the caller's fallback. Writes read the current text, apply
 * each entry in order with ReplaceIniValue, and hand the result to ReplaceFileContents, so one
 * WriteEntries call replaces the file once.
 */
#include "ini_file.h"

#include "atomic_file_writer.h"
#include "bounded_file_reader.h"
#include "ini_integer.h"
#include "ini_text.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace veltar {
namespace {

std::optional<std::string> ReadValue(
    const std::filesystem::path &path, std::string_view section, std::string_view key)
{
    const BoundedFileContents contents = ReadFileBounded(path, kIniFileMaxBytes);
    if (contents.outcome != BoundedFileContents::Outcome::Read) {
        return std::nullopt;
    }
    const std::optional<std::string_view> value = FindIniValue(contents.bytes, section, key);
    // Copies the found value out, because the view points into `contents`, which ends with this
    // call.
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::optional<std::int32_t> ReadIntegerValue(
    const std::filesystem::path &path, std::string_view section, std::string_view key)
{
    const std::optional<std::string> value = ReadValue(path, section, key);
    return value ? ParseIniInteger(*value) : std::nullopt;
}

} // namespace

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path))
{ }

std::int32_t IniFile::ReadInteger(
    std::string_view section, std::string_view key, std::int32_t fallback) const
{
    return ReadIntegerValue(path_, section, key).value_or(fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const
{
    const std::optional<std::int32_t> value = ReadIntegerValue(path_, section, key);
    // Booleans are read as integers, so "1", "-1" and "$10" read as true, and "0" and "0x0" read
    // as false.
    return value ? *value != 0 : fallback;
}

std::string IniFile::ReadString(
    std::string_view section, std::string_view key, std::string_view fallback) const
{
    return ReadValue(path_, section, key).value_or(std::string(fallback));
}

IniEntry IniEntry::Integer(std::string_view section, std::string_view key, std::int32_t value)
{
    // Sixteen chars hold any int32 in decimal; the longest, -2147483648, takes eleven.
    std::array<char, 16> digits {};
    const std::to_chars_result end
        = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return {std::string(section), std::string(key), std::string(digits.data(), end.ptr)};
}

IniEntry IniEntry::Bool(std::string_view section, std::string_view key, bool value)
{
    return {std::string(section), std::string(key), value ? "1" : "0"};
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    return WriteEntries({IniEntry::Integer(section, key, value)});
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteEntries({IniEntry::Bool(section, key, value)});
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    return WriteEntries({{std::string(section), std::string(key), std::string(value)}});
}

bool IniFile::WriteEntries(const std::vector<IniEntry> &entries)
{
    const BoundedFileContents contents = ReadFileBounded(path_, kIniFileMaxBytes);
    // Only Failed stops a write. A Missing file starts from empty text, so the write creates the
    // file.
    if (contents.outcome == BoundedFileContents::Outcome::Failed) {
        return false;
    }
    std::string text = contents.bytes;
    for (const IniEntry &entry : entries) {
        std::optional<std::string> replaced
            = ReplaceIniValue(text, entry.section, entry.key, entry.value);
        // Checked after every entry, so that no intermediate text grows
        // without bound either.
        if (!replaced || replaced->size() > kIniFileMaxBytes) {
            return false;
        }
        text = std::move(*replaced);
    }
    // Each replaced text was checked against the limit above, and an empty entry list writes back
    // text that was read within the limit, so the written text never exceeds kIniFileMaxBytes.
    return ReplaceFileContents(path_, text).Ok();
}

} // namespace veltar
