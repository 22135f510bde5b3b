#include "fixed_notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace veltar {

namespace {

constexpr int MinPrecision = 2;
constexpr int MaxPrecision = 18;
constexpr int MaxDecimals = 18;
constexpr int ExpansionDigits = 18;

// A value as its significant decimal digits and its decimal exponent E: the
// value is 0.d1d2d3... times 10^E. No digits and E = 0 is zero.
struct DecimalDigits
{
    std::string digits;
    long long exponent = 0;
    bool negative = false;
};

// The magnitude's first 18 significant digits, rounded to nearest, exactly as
// "%.17Le" writes them: a rounding that carries into the next decade raises E.
DecimalDigits Expand(long double value)
{
    DecimalDigits expansion;
    expansion.negative = std::signbit(value);
    if (value == 0.0L)
        return expansion;
    char buffer[48] = {};
    const int length
        = std::snprintf(buffer, sizeof buffer, "%.*Le", ExpansionDigits - 1, std::fabs(value));
    // "d.ddddddddddddddddde[+-]xx..."
    const std::string_view text(buffer,
        static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
    // One digit, the point, 17 digits, then the exponent mark at a fixed place.
    constexpr std::size_t fractionDigits = ExpansionDigits - 1;
    constexpr std::size_t exponentMark = 2 + fractionDigits;
    if (text.size() <= exponentMark || text[exponentMark] != 'e')
        return expansion;
    expansion.digits.push_back(text[0]);
    for (std::size_t index = 2; index < exponentMark; ++index)
        expansion.digits.push_back(text[index]);
    std::string_view exponentText = text.substr(exponentMark + 1);
    if (exponentText.starts_with('+'))
        exponentText.remove_prefix(1);
    long long power = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), power);
    expansion.exponent = power + 1;
    return expansion;
}

// Keeps the first `places` digits and rounds half away from zero on the first
// dropped one. Fewer than zero places, or nothing non-zero left, is zero.
void RoundToPlaces(DecimalDigits &number, long long places)
{
    if (places < 0) {
        number.digits.clear();
    } else if (places < static_cast<long long>(number.digits.size())) {
        const auto kept = static_cast<std::size_t>(places);
        const bool roundUp = number.digits[kept] >= '5';
        number.digits.resize(kept);
        if (roundUp) {
            std::size_t position = kept;
            while (position > 0 && number.digits[position - 1] == '9')
                --position;
            if (position == 0) {
                // The carry passed the first digit (or there was none kept).
                number.digits.assign(1, '1');
                ++number.exponent;
            } else {
                number.digits.resize(position);
                ++number.digits[position - 1];
            }
        }
    }
    if (number.digits.find_first_not_of('0') == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
    }
}

char DigitAt(const std::string &digits, long long index)
{
    return index >= 0 && index < static_cast<long long>(digits.size())
        ? digits[static_cast<std::size_t>(index)]
        : '0';
}

std::string Compose(const DecimalDigits &number, int decimals, std::string_view separator)
{
    std::string text;
    if (number.negative && !number.digits.empty())
        text.push_back('-');
    if (number.exponent <= 0) {
        text.push_back('0');
    } else {
        for (long long index = 0; index < number.exponent; ++index)
            text.push_back(DigitAt(number.digits, index));
    }
    if (decimals > 0) {
        text.append(separator);
        const long long leadingZeros
            = number.exponent < 0 ? std::min<long long>(-number.exponent, decimals) : 0;
        const long long firstFraction = std::max<long long>(number.exponent, 0);
        text.append(static_cast<std::size_t>(leadingZeros), '0');
        for (long long place = leadingZeros; place < decimals; ++place)
            text.push_back(DigitAt(number.digits, firstFraction + place - leadingZeros));
    }
    return text;
}

} // namespace

std::string FormatFixed(
    long double value, int precision, int decimals, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    precision = std::clamp(precision, MinPrecision, MaxPrecision);
    decimals = std::min(decimals, MaxDecimals);
    DecimalDigits number = Expand(value);
    RoundToPlaces(number, std::min<long long>(number.exponent + decimals, precision));
    return Compose(number, decimals, decimalSeparator);
}

} // namespace veltar
