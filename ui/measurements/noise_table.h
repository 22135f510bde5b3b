#pragma once

#include "noise_figures.h"
#include "temperature_figures.h"

#include <QWidget>

#include <array>
#include <cstddef>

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
};

} // namespace veltar
