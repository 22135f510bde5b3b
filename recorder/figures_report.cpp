#include "figures_report.h"

#include "device_config.h"
#include "measurement.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace veltar::recorder {

namespace {

// A number with `decimals` decimals, "—" when there is none. The recorder
// never sets a locale, so printf writes ".".
std::string Number(double value, int decimals)
{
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
    line.append(characters < Column ? Column - characters : 1, ' ');
    return line + value + "\n";
}

std::string SetTitle(const record::ChannelSetFigures &set)
{
    const int gain = GainFactor(set.key.gainByte);
    std::string title = "Канал " + std::to_string(set.key.channel) + ": усиление "
        + std::to_string(gain)
        + ((set.key.scaleMode & ModeBit::Unipolar) != 0 ? ", униполярный" : ", биполярный")
        + ((set.key.scaleMode & ModeBit::RangeLow) != 0 ? ", 1.25 В" : ", 2.5 В");
    if ((set.key.gainByte & GainBit::TestMode) != 0)
        title += ", тест";
    return title;
}

} // namespace

std::string FiguresReport(const record::RunFigures &figures, bool thermometer)
{
    std::string report;
    const auto sets = figures.ChannelSets();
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
    }
    if (thermometer) {
        const record::TemperatureFigures t = figures.Temperature();
        report += "Температура\n";
        report += Line("показаний (N)", std::to_string(t.count));
        report += Line("минимум", Number(t.min, 1) + " °C");
        report += Line("среднее", Number(t.mean, 2) + " °C");
        report += Line("максимум", Number(t.max, 1) + " °C");
    }
    return report;
}

} // namespace veltar::recorder
