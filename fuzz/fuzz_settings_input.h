#pragma once

// What the settings-file fuzz targets take from one input: a key to write,
// the value to write, and the file content, all random.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ini_text.h"

inline void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

struct Entry
{
    std::string section;
    std::string key;
};

inline Entry ConsumeEntry(FuzzedDataProvider &provider)
{
    constexpr std::size_t kMaxNameBytes = 12;
    std::string section = provider.ConsumeRandomLengthString(kMaxNameBytes);
    std::string key = provider.ConsumeRandomLengthString(kMaxNameBytes);
    return {std::move(section), std::move(key)};
}

inline std::string ConsumeValue(FuzzedDataProvider &provider)
{
    constexpr std::size_t kMaxValueBytes = 24;
    return provider.ConsumeRandomLengthString(kMaxValueBytes);
}

// The value of the entry as the text functions find it.
inline std::optional<std::string> Found(std::string_view text, const Entry &entry)
{
    const std::optional<std::string_view> value
        = veltar::FindIniValue(text, entry.section, entry.key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}
