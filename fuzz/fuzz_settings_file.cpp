// Stores random content in a real settings file, reads a random key from it
// and writes that key, and checks that the file does exactly what the text
// functions do on the same content. Slow (each write waits for the disk), so
// it runs beside the faster text-level target fuzz_settings_reader.
#include "fuzz_settings_input.h"
#include "ini_file.h"
#include "ini_integer.h"
#include "ini_text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

// A folder of this process's own for the file, removed at exit.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-ini-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr);
        folder_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    std::filesystem::path File() const { return folder_ / "veltar.ini"; }

private:
    std::filesystem::path folder_;
};

std::filesystem::path ScratchFile()
{
    static const ScratchFolder folder;
    return folder.File();
}

void Store(std::string_view bytes)
{
    std::ofstream stream(ScratchFile(), std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Load()
{
    std::ifstream stream(ScratchFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const Entry entry = ConsumeEntry(provider);
    const std::string value = ConsumeValue(provider);
    const std::string text = provider.ConsumeRemainingBytesAsString();
    if (text.size() > veltar::kIniFileMaxBytes) {
        return 0;
    }
    Store(text);
    veltar::IniFile file(ScratchFile());

    const std::optional<std::string> found = Found(text, entry);
    Require(file.ReadString(entry.section, entry.key, "\x01") == found.value_or("\x01"));
    const std::optional<std::int32_t> integer
        = found ? veltar::ParseIniInteger(*found) : std::nullopt;
    Require(file.ReadInteger(entry.section, entry.key, 7) == integer.value_or(7));
    Require(file.ReadBool(entry.section, entry.key, true) == (integer ? *integer != 0 : true));

    const std::optional<std::string> replaced
        = veltar::ReplaceIniValue(text, entry.section, entry.key, value);
    const bool writable = replaced && replaced->size() <= veltar::kIniFileMaxBytes;
    Require(file.WriteString(entry.section, entry.key, value) == writable);
    Require(Load() == (writable ? *replaced : text));
    return 0;
}
