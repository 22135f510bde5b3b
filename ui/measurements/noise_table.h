#pragma once

#include "noise_figures.h"
#include "temperature_figures.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>

class QAccessibleInterface;

namespace veltar {

class TextCells;

// The noise figures of both channels side by side, one figure a line, and
// the temperature figures below them. The names and headers are labels; the
// figures change at every row and are painted by the table itself (one
// paint of the cells that changed), in the places and the look labels
// would have, and shown to assistive technology as such labels.
class NoiseTable final : public QWidget
{
    Q_OBJECT

public:
    explicit NoiseTable(QWidget *parent = nullptr);
    ~NoiseTable() override;

    // `samples` is the N asked for: a smaller count shows as "n из N".
    void Show(const record::NoiseFigures &channel1, const record::NoiseFigures &channel2,
        const record::TemperatureFigures &temperature, std::size_t samples);

    // The text of a figure's cell, by line (0: N) and channel (1 or 2).
    QString Cell(int line, int channel) const;
    QString TemperatureText() const;

    static constexpr int Lines = 10;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QAccessibleInterface *AccessibleFor(const QString &key, QObject *object);
    static int CellOf(int line, int channel) { return line * 2 + channel - 1; }
    static constexpr int TemperatureCell = 2 * Lines;

    void ShowChannel(int channel, const record::NoiseFigures &figures, std::size_t samples);
    void ShowTemperature(const record::TemperatureFigures &temperature);
    void SetCell(int cell, const QString &text);

    // Shared with the accessible interfaces, which may outlive the table.
    std::shared_ptr<TextCells> cells_;
    // Whether assistive technology listens to the figures being shown.
    bool announce_ = false;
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
