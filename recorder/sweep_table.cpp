/*
 * Formats sweep results in two ways. SweepLine writes one machine-readable line in SweepHeader's
 * column order, and DataSheetTable lays results out in fixed-width blocks, rates down and gains
 * across, with one line per rate and channel. Fixed gives set decimals and an empty field for a
 * non-finite value. Significant gives four significant digits or a dash, and Padded right-aligns
 * text by its UTF-8 character count.
 */
#include "sweep_table.h"

#include "csv_format.h"
#include "fixed_notation.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace veltar::recorder {

namespace {

// A number with `decimals` decimals and "."; empty when it has no value.
std::string Fixed(double value, int decimals)
{
    // Non-finite values are the figures that have no value; their field is left empty.
    if (!std::isfinite(value))
        return {};
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // printf follows the C locale, which the recorder never changes; make
    // sure of the point all the same.
    for (char &c : text)
        if (c == ',')
            c = '.';
    return text;
}

std::string RateText(double rateHz)
{
    return rateHz == 3.75 ? "3.75" : rateHz == 7.5 ? "7.5" : "15";
}

std::string Padded(std::string text, std::size_t width)
{
    // Counted in characters: "σ" and "µ" are two bytes each.
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    if (characters < width)
        text.insert(0, width - characters, ' ');
    return text;
}

// One block of the data-sheet table: a line per rate and channel, a column
// per gain, each cell made by `cell`.
template <typename Cell>
std::string Block(const std::string &title, const std::vector<SweepResult> &results, Cell cell)
{
    std::set<double> rates;
    std::set<int> gains;
    // Keyed by rate, then channel and gain; a second result with the same key replaces the first.
    std::map<std::pair<double, std::pair<int, int>>, const SweepResult *> byKey;
    for (const SweepResult &r : results) {
        rates.insert(r.step.rateHz);
        gains.insert(r.step.gain);
        byKey[{r.step.rateHz, {r.channel, r.step.gain}}] = &r;
    }
    constexpr std::size_t Width = 18;
    std::string text = title.empty() ? std::string() : title + "\n";
    text += Padded("rate Hz", 8) + Padded("ch", 4);
    for (const int gain : gains)
        text += Padded("gain " + std::to_string(gain), Width);
    text += "\n";
    for (const double rate : rates) {
        for (const int channel : {1, 2}) {
            std::string line = Padded(RateText(rate), 8) + Padded(std::to_string(channel), 4);
            bool any = false;
            for (const int gain : gains) {
                const auto it = byKey.find({rate, {channel, gain}});
                // A rate and channel with no result at any gain gives no line.
                any = any || it != byKey.end();
                line += Padded(it == byKey.end() ? "—" : cell(*it->second), Width);
            }
            if (any)
                text += line + "\n";
        }
    }
    return text;
}

std::string Significant(double value)
{
    if (!std::isfinite(value))
        return "—";
    char text[32] = {};
    // Four significant digits: 0.123456 gives 0.1235, and 12345.6 gives 1.235e+04.
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

} // namespace

std::string SweepLine(const SweepResult &result)
{
    const record::NoiseFigures &f = result.figures;
    std::string line = RateText(result.step.rateHz) + "," + std::to_string(result.step.gain) + ","
        + std::to_string(result.channel) + ","
        + (result.input == SweepInput::Zero ? "zero" : "external") + "," + std::to_string(f.count)
        + "," + Fixed(f.meanVolts, 9) + "," + Fixed(f.sigmaMicrovolts, 4) + ","
        + Fixed(f.peakToPeakMicrovolts, 4) + "," + Fixed(f.sigmaCodes, 2) + ","
        + Fixed(f.peakToPeakCodes, 0) + "," + Fixed(f.effectiveBits, 2) + ","
        + Fixed(f.noiseFreeBits, 2) + ",";
    // The field stays empty when the step read no temperature.
    if (result.temperature)
        line += FormatFixed(*result.temperature, 3, 1, ".");
    line += ",";
    // The time is written only when readings exist; otherwise it would be the epoch default.
    if (f.count > 0)
        line += record::UtcTimestamp(result.time);
    return line + "\n";
}

std::string DataSheetTable(const std::vector<SweepResult> &results, std::size_t samples)
{
    if (results.empty())
        return "No step of the sweep was finished.\n";
    // The input is taken from the first result, since a sweep runs all its steps with one input.
    const std::string input = results.front().input == SweepInput::Zero
        ? "inputs at the internal zero"
        : "external inputs";
    std::string text = "Noise, " + input + ", " + std::to_string(samples)
        + " readings a step: RMS µV (peak-to-peak µV)\n";
    text += Block("", results, [](const SweepResult &r) {
        return Significant(r.figures.sigmaMicrovolts) + " ("
            + Significant(r.figures.peakToPeakMicrovolts) + ")";
    });
    text += Block("\nResolution, bits: effective (noise-free)", results, [](const SweepResult &r) {
        const std::string effective = Fixed(r.figures.effectiveBits, 2);
        const std::string noiseFree = Fixed(r.figures.noiseFreeBits, 2);
        // Fixed returns empty for a value that has none, shown here as a dash like the other
        // block.
        return (effective.empty() ? "—" : effective) + " (" + (noiseFree.empty() ? "—" : noiseFree)
            + ")";
    });
    return text;
}

} // namespace veltar::recorder
