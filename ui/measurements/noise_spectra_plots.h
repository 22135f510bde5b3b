#pragma once

#include "run_figures.h"

#include <QWidget>

#include <vector>

class QPainter;

namespace veltar {

class LogLogPlot;

// The Allan deviation (µV against τ in s) and the noise spectral density
// (nV/√Hz against Hz) of a channel set per channel, each over the set's
// longest run, as two log-log plots side by side: one series per channel.
// The plots keep the points they were given; painting never computes.
class NoiseSpectraPlots final : public QWidget
{
    Q_OBJECT

public:
    explicit NoiseSpectraPlots(QWidget *parent = nullptr);

    // Shows each channel's last set among `sets`, in the order record's
    // figures give them (the order of the sets' first rows), such as the
    // figures of a span of rows. The values are the spectra in codes times
    // each set's code step (figures.lsbVolts); when a set shown has no known
    // step (NaN), both plots show codes instead. No set, or sets too short
    // for a figure, leave that plot empty ("Нет данных").
    void ShowSpectra(const std::vector<record::ChannelSetFigures> &sets);

    // Paints both plots as shown, side by side in area (for a saved image).
    void Paint(QPainter &painter, const QRectF &area) const;

    LogLogPlot *Allan = nullptr;
    LogLogPlot *Spectrum = nullptr;
};

} // namespace veltar
