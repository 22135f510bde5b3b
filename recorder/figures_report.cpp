/*
 * Formats a run's noise and temperature figures as an aligned text report. Each channel set gets a
 * title built from its key and configuration, one Line per figure, then the Allan deviation and
 * noise density blocks; a temperature block follows when the thermometer is read. Entries in volts
 * come from codes times the set's LSB, so when lsbVolts is NaN, as after KeepCodesOnly, those
 * entries print as dashes.
 */
#include "figures_report.h"

#include "device_config.h"
#include "measurement.h"
#include "output_rate.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace veltar::recorder {

namespace {

// A number with `decimals` decimals, "—" when there is none. The recorder
// never sets a locale, so printf writes ".".
std::string Number(double value, int decimals)
{
    // NaN and infinities, which the figures use for a missing value, print as a dash.
    if (!std::isfinite(value))
        return "—";
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "  label" padded to a column, then the value. The labels are Cyrillic:
// padded by characters, not bytes.
std::string Line(std::string_view label, const std::string &value)
{
    constexpr std::size_t Column = 28;
    std::size_t characters = 0;
    for (const char c : label)
        characters += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    std::string line = "  ";
    line += label;
    // A label that reaches or passes the column still gets one space before its value.
    line.append(characters < Column ? Column - characters : 1, ' ');
    return line + value + "\n";
}

// The output rate as it is named: 3.75, 7.5 or 15.
std::string RateText(double rateHz)
{
    // Compares with the values OutputRateHz gives; any other value prints as "15".
    return rateHz == 3.75 ? "3.75" : rateHz == 7.5 ? "7.5" : "15";
}

std::string SetTitle(const record::ChannelSetFigures &set)
{
    const int gain = GainFactor(set.key.gainByte);
    std::string title = "Канал " + std::to_string(set.key.channel) + ": усиление "
        + std::to_string(gain) + ", " + RateText(OutputRateHz(set.config.Mode)) + " Гц"
        + ((set.key.scaleMode & ModeBit::Unipolar) != 0 ? ", униполярный" : ", биполярный")
        + ((set.key.scaleMode & ModeBit::RangeLow) != 0 ? ", 1.25 В" : ", 2.5 В");
    // Test mode is read from the gain byte rather than the mode byte, and is added only when its
    // bit is set.
    if ((set.key.gainByte & GainBit::TestMode) != 0)
        title += ", тест";
    return title;
}

// The Allan deviation at each τ: seconds, µV, and the number of terms.
std::string AllanLines(const record::NoiseSpectra &spectra, double lsbMicrovolts)
{
    if (spectra.allan.empty())
        return Line("девиация Аллана", "— (серия короче двух показаний)");
    std::string lines = Line("девиация Аллана",
        "серия " + std::to_string(spectra.runLength) + ", τ0 " + Number(spectra.tau0, 3) + " с");
    // Each τ's deviation is kept in codes and scaled to µV by the LSB, with its term count shown
    // beside it.
    for (const record::AllanPoint &point : spectra.allan)
        lines += Line("  τ " + Number(point.tauSeconds, 3) + " с",
            Number(point.deviationCodes * lsbMicrovolts, 4) + " мкВ (" + std::to_string(point.terms)
                + " слаг.)");
    return lines;
}

// The noise density in a few lines: the white level, the 1/f corner, the
// octaves.
std::string DensityLines(const record::NoiseSpectra &spectra, double lsbNanovolts)
{
    if (spectra.density.empty())
        return Line("плотность шума", "— (серия короче 64 показаний)");
    // The density list is condensed to a white level, an optional 1/f corner and octave points;
    // when no corner is found, the line says so.
    const record::DensitySummary summary = record::SummariseDensity(spectra.density);
    std::string lines
        = Line("плотность шума", Number(summary.whiteCodes * lsbNanovolts, 2) + " нВ/√Гц (белый)");
    lines += Line("  1/f преобладает ниже",
        summary.flickerCornerHz ? Number(*summary.flickerCornerHz, 4) + " Гц" : "не видно");
    for (const record::OctavePoint &octave : summary.octaves)
        lines += Line("  " + Number(octave.frequencyHz, 4) + " Гц",
            Number(octave.densityCodes * lsbNanovolts, 2) + " нВ/√Гц");
    return lines;
}

} // namespace

std::string FiguresReport(const record::RunFigures &figures, bool thermometer)
{
    std::string report;
    const auto sets = figures.ChannelSets();
    // A run with no accepted channel readings still prints the temperature block below.
    if (sets.empty())
        report += "Нет принятых показаний каналов.\n";
    for (const record::ChannelSetFigures &set : sets) {
        const record::NoiseFigures &f = set.figures;
        report += SetTitle(set) + "\n";
        report += Line("показаний (N)",
            std::to_string(f.count)
                + (f.fullScaleCount > 0
                        ? " (и " + std::to_string(f.fullScaleCount) + " на пределе шкалы)"
                        : std::string()));
        report += Line("при установлении", std::to_string(f.settlingCount) + " (не в числе N)");
        report += Line("среднее", Number(f.meanVolts, 9) + " В");
        report += Line("шум (СКО)",
            Number(f.sigmaMicrovolts, 3) + " мкВ, " + Number(f.sigmaCodes, 2) + " ед. кода");
        report += Line("размах",
            Number(f.peakToPeakMicrovolts, 3) + " мкВ, " + Number(f.peakToPeakCodes, 0)
                + " ед. кода");
        report += Line("эффективное разрешение", Number(f.effectiveBits, 2) + " бит");
        report += Line("разрешение без шума", Number(f.noiseFreeBits, 2) + " бит");
        report += Line("дрейф", Number(f.driftMicrovoltsPerMinute, 3) + " мкВ/мин");
        report += Line("шум без дрейфа (СКО)",
            Number(f.sigmaDetrendedMicrovolts, 3) + " мкВ, " + Number(f.sigmaDetrendedCodes, 2)
                + " ед. кода");
        // The LSB in µV here, and in nV on the next line, scales the code-based spectra.
        report += AllanLines(set.spectra, f.lsbVolts * 1e6);
        report += DensityLines(set.spectra, f.lsbVolts * 1e9);
    }
    if (thermometer) {
        const record::TemperatureFigures t = figures.Temperature();
        report += "Температура\n";
        report += Line("показаний (N)", std::to_string(t.count));
        // With no accepted temperatures, all three values are NaN and print as dashes.
        report += Line("минимум", Number(t.min, 1) + " °C");
        report += Line("среднее", Number(t.mean, 2) + " °C");
        report += Line("максимум", Number(t.max, 1) + " °C");
    }
    return report;
}

} // namespace veltar::recorder
