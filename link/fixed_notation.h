#pragma once

#include <string>
#include <string_view>

namespace veltar {

// Fixed notation with at most `precision` significant digits and exactly
// `decimals` decimals, rounded half away from zero on the value's
// 18-significant-digit expansion.
//
// The precision is limited to 2..18 and the decimals to at most 18. The
// value's magnitude is first expanded to 18 significant digits (rounded to
// nearest) with its decimal exponent E, 10^(E-1) <= |value| < 10^E; when that
// expansion itself rounds into the next decade, E rises with it. Then
// min(E + decimals, precision) digits are kept, rounding half away from zero
// on the first dropped digit. A result without a non-zero digit is written
// as zero, without a minus sign. The integer part is "0" below 1; the
// separator and the decimals follow when `decimals` is above 0.
//
// Values whose integer part needs more than `precision` digits still come
// out in fixed notation (the kept digits padded with zeros); the display
// never formats such values. Non-finite values never come from a reply and
// are written as "nan", "inf" or "-inf".
std::string FormatFixed(
    long double value, int precision, int decimals, std::string_view decimalSeparator);

} // namespace veltar
