#pragma once

#include "noise_figures.h"
#include "temperature_figures.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <limits>
#include <optional>

class QLabel;

namespace veltar {

// The noise figures of both channels side by side, one figure a line, and
// the temperature figures below them.
class NoiseTable final : public QWidget
{
    Q_OBJECT

public:
    explicit NoiseTable(QWidget *parent = nullptr);

    // `samples` is the N asked for: a smaller count shows as "n из N".
    void Show(const record::NoiseFigures &channel1, const record::NoiseFigures &channel2,
        const record::TemperatureFigures &temperature, std::size_t samples);

    // The text of a figure's cell, by line (0: N) and channel (1 or 2).
    QString Cell(int line, int channel) const;
    QString TemperatureText() const;

    static constexpr int Lines = 10;

private:
    void ShowChannel(int channel, const record::NoiseFigures &figures, std::size_t samples);

    std::array<std::array<QLabel *, 2>, Lines> cells_ {};
    QLabel *temperature_ = nullptr;
    // The figures the cells show now (line 0, the count, is not kept): the
    // cells start at "—", as a figure that is not finite shows.
    std::array<std::array<double, 2>, Lines> shownValues_ = [] {
        std::array<std::array<double, 2>, Lines> values {};
        for (auto &line : values)
            line.fill(std::numeric_limits<double>::quiet_NaN());
        return values;
    }();
    std::optional<record::TemperatureFigures> temperatureShown_;
};

} // namespace veltar
