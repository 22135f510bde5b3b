#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace veltar {

// Reads an integer value of the settings file: leading spaces, an optional
// sign, then decimal digits (-2147483648 to 2147483647) or one of the
// prefixes "$", "x", "X", "0x", "0X" and up to eight significant hexadecimal
// digits taken as a 32-bit two's-complement pattern; nothing may follow.
// Empty when the text is anything else.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

} // namespace veltar
