/*
 * Turns each set's Allan and density points into CSV rows. RowStart gives the channel and set
 * prefix, SixDigits formats the numbers the same way in any locale, and the set's lsbVolts scales
 * codes to µV or nV.
 */
#include "spectra_tables.h"

#include <charconv>
#include <cmath>

namespace veltar::report {

namespace {

// "channel,set," of a set's rows.
std::string RowStart(const record::ChannelSetFigures &set)
{
    return std::to_string(set.key.channel) + "," + std::to_string(set.set) + ",";
}

} // namespace

std::string SixDigits(double value)
{
    // NaN or infinity gives an empty field, so the row keeps all its commas.
    if (!std::isfinite(value))
        return {};
    // 32 characters hold six significant digits with a sign and an exponent.
    char text[32] = {};
    const auto written
        = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

std::string AllanTable(const std::vector<record::ChannelSetFigures> &sets)
{
    std::string table(AllanHeader);
    table += '\n';
    for (const record::ChannelSetFigures &set : sets) {
        const std::string start = RowStart(set);
        // Microvolts per code: with lsbVolts 2e-6 and a deviation of 3 codes, the row gives 6 µV;
        // a NaN scale leaves that column empty.
        const double microvolts = set.figures.lsbVolts * 1e6;
        for (const record::AllanPoint &point : set.spectra.allan)
            table += start + SixDigits(point.tauSeconds) + ","
                + SixDigits(point.deviationCodes * microvolts) + "," + std::to_string(point.terms)
                + "\n";
    }
    return table;
}

std::string DensityTable(const std::vector<record::ChannelSetFigures> &sets)
{
    std::string table(DensityHeader);
    table += '\n';
    for (const record::ChannelSetFigures &set : sets) {
        const std::string start = RowStart(set);
        // Nanovolts per code, scaled like the Allan table but by 1e9.
        const double nanovolts = set.figures.lsbVolts * 1e9;
        for (const record::DensityPoint &point : set.spectra.density)
            table += start + SixDigits(point.frequencyHz) + ","
                + SixDigits(point.densityCodes * nanovolts) + "\n";
    }
    return table;
}

} // namespace veltar::report
