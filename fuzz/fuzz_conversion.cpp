// Random replies through the measurement conversion. Every text must have its
// documented shape: nine decimals or a full-scale marker for volts, six
// upper-case hex digits for codes, one decimal for temperatures, and any
// fixed-notation text at most its precision in significant digits, close to
// the value it stands for.
#include "device_config.h"
#include "fixed_notation.h"
#include "measurement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace veltar;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Byte source over the fuzzer's input; zeros past its end.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : data_(data)
        , size_(size)
    { }
    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    std::uint64_t Bytes(int count)
    {
        std::uint64_t value = 0;
        for (int index = 0; index < count; ++index)
            value = value << 8 | Byte();
        return value;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// "-"? integer digits, then the separator and exactly `decimals` digits when
// decimals > 0. No "-" on a text that reads as zero; no leading zero on a
// multi-digit integer part. Gives the number of integer digits.
std::size_t CheckFixedShape(std::string_view text, int decimals, std::string_view separator)
{
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    std::size_t integerDigits = 0;
    while (integerDigits < text.size() && IsDigit(text[integerDigits]))
        ++integerDigits;
    Check(integerDigits >= 1);
    Check(integerDigits == 1 || text[0] != '0');
    std::string_view rest = text.substr(integerDigits);
    if (decimals > 0) {
        Check(rest.starts_with(separator));
        rest.remove_prefix(separator.size());
        Check(rest.size() == static_cast<std::size_t>(decimals));
        for (const char c : rest)
            Check(IsDigit(c));
    } else {
        Check(rest.empty());
    }
    if (negative)
        Check(text.find_first_of("123456789") != std::string_view::npos);
    return integerDigits;
}

long double ParseFixed(std::string text, std::string_view separator)
{
    const std::size_t at = text.find(separator);
    if (at != std::string::npos)
        text.replace(at, separator.size(), ".");
    return std::strtold(text.c_str(), nullptr);
}

void CheckChannel(Input &input, std::string_view separator)
{
    const auto code = static_cast<std::int32_t>(input.Bytes(3));
    const std::uint8_t gain = input.Byte();
    const std::uint8_t mode = input.Byte();
    const ChannelTexts texts = ChannelReadingTexts(code, gain, mode, separator);
    const FullScale fullScale = FullScaleCodes(mode);
    if (code == fullScale.upper || code == fullScale.lower) {
        Check(texts.volts == (code == fullScale.upper ? ">>>" : "<<<"));
        Check(!texts.code.has_value());
        return;
    }
    Check(texts.code.has_value());
    Check(texts.code->size() == 6);
    for (const char c : *texts.code)
        Check(IsDigit(c) || (c >= 'A' && c <= 'F'));
    Check(std::strtol(texts.code->c_str(), nullptr, 16) == code);
    Check(CheckFixedShape(texts.volts, 9, separator) == 1); // below 10 V
    const bool unipolar = (mode & ModeBit::Unipolar) != 0;
    Check(!unipolar || !texts.volts.starts_with('-'));
    const double volts = CodeToVolts(code, GainFactor(gain), mode);
    Check(std::fabs(volts) < 2.5);
    Check(std::fabs(ParseFixed(texts.volts, separator) - volts) <= 0.5e-9L + 1e-15L);
}

void CheckThermometer(Input &input, std::string_view separator)
{
    const std::uint8_t low = input.Byte();
    const std::uint8_t sign = input.Byte();
    const std::uint8_t remaining = input.Byte();
    const std::uint8_t perDegree = input.Byte();
    const long double celsius = TemperatureFromReply(low, sign, remaining, perDegree);
    // Half degrees within ±127.5 (sign 0 and low 255 give +127.5), then a
    // refinement of -0.25 plus at most +1 and at least -255.
    Check(std::fabs(celsius) <= 128.0L + 256.0L);
    const std::string text = TemperatureText(low, sign, remaining, perDegree, separator);
    Check(CheckFixedShape(text, 1, separator) <= 3);
    const long double shown = ParseFixed(text, separator);
    const long double unit = std::fabs(celsius) >= 99.95L ? 1.0L : 0.1L;
    Check(std::fabs(shown - celsius) <= unit / 2 + 1e-12L);
}

void CheckFormatFixed(Input &input, std::string_view separator)
{
    const auto mantissa = static_cast<std::int64_t>(input.Bytes(8));
    const int exponent = static_cast<std::int8_t>(input.Byte()); // -128 to 127
    const int precision = static_cast<std::int8_t>(input.Byte()) % 24;
    const int decimals = static_cast<std::int8_t>(input.Byte()) % 24;
    const long double value = std::ldexp(static_cast<long double>(mantissa), exponent);
    const std::string text = FormatFixed(value, precision, decimals, separator);
    const int kept = std::min(decimals, 18);
    CheckFixedShape(text, kept, separator);
    // At most `precision` (2 to 18) significant digits between the first and
    // the last non-zero digit.
    const std::size_t first = text.find_first_of("123456789");
    if (first != std::string::npos) {
        const std::size_t last = text.find_last_of("123456789");
        std::size_t significant = 0;
        for (std::size_t at = first; at <= last; ++at)
            significant += IsDigit(text[at]) ? 1 : 0;
        Check(significant <= static_cast<std::size_t>(std::clamp(precision, 2, 18)));
    }
    // Within one unit in the last place shown.
    if (value != 0 && decimals >= 0) {
        const long double magnitude = std::fabs(value);
        const int e = static_cast<int>(std::floor(std::log10(magnitude))) + 2;
        const int lastPlace = std::max(-kept, e - std::clamp(precision, 2, 18));
        const long double unit = std::pow(10.0L, static_cast<long double>(lastPlace));
        Check(std::fabs(ParseFixed(text, separator) - value) <= unit + magnitude * 1e-17L);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input input(data, size);
    const std::string_view separator = (input.Byte() & 1) != 0 ? "," : ".";
    CheckChannel(input, separator);
    CheckThermometer(input, separator);
    CheckFormatFixed(input, separator);
    return 0;
}
