#include "noise_table.h"

#include "plain_text_label.h"
#include "steady_label_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include <cmath>

namespace veltar {

namespace {

// The figures' names, one a line, in the order ShowChannel fills them.
constexpr std::array<const char *, NoiseTable::Lines> LineNames {
    "Отсчётов (N)",
    "Среднее",
    "СКО шума σ",
    "СКО шума σ, коды",
    "Размах",
    "Размах, коды",
    "Эффективное разрешение",
    "Разрешение без шума",
    "Дрейф",
    "σ без дрейфа",
};

// The user's decimal separator, without group separators.
const QLocale &NumberLocale()
{
    static const QLocale locale = [] {
        QLocale system = QLocale::system();
        system.setNumberOptions(QLocale::OmitGroupSeparator);
        return system;
    }();
    return locale;
}

QString Number(double value, int decimals, const QString &unit = QString())
{
    if (!std::isfinite(value))
        return QStringLiteral("—");
    QString text = NumberLocale().toString(value, 'f', decimals);
    if (!unit.isEmpty())
        text += QChar(u' ') + unit;
    return text;
}

QString Signed(double value, int decimals, const QString &unit)
{
    const QString text = Number(value, decimals, unit);
    return std::isfinite(value) && value >= 0 ? QStringLiteral("+") + text : text;
}

} // namespace

NoiseTable::NoiseTable(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NoiseTable"));
    setAccessibleName(QStringLiteral("Шумовые характеристики"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(1);
    for (int channel = 1; channel <= 2; ++channel) {
        auto *header = new QLabel(QStringLiteral("Канал %1").arg(channel), this);
        header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(header, 0, channel);
    }
    for (int line = 0; line < Lines; ++line) {
        const QString name = QString::fromUtf8(LineNames[line]);
        grid->addWidget(new QLabel(name + QChar(u':'), this), line + 1, 0);
        for (int channel = 1; channel <= 2; ++channel) {
            auto *cell = new PlainTextLabel(this);
            cell->setText(QStringLiteral("—"));
            cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Plain, not selectable: a selectable label rebuilds a text
            // document at every change, twice a second for each cell.
            cell->setTextFormat(Qt::PlainText);
            cell->setAccessibleName(QStringLiteral("%1, канал %2").arg(name).arg(channel));
            cells_[line][channel - 1] = cell;
            // New figures at every row do not lay the window out again.
            grid->addWidget(new SteadyLabelBox(cell, this), line + 1, channel);
        }
    }
    temperature_ = new PlainTextLabel(this);
    temperature_->setObjectName(QStringLiteral("TemperatureFigures"));
    temperature_->setAccessibleName(QStringLiteral("Температура"));
    temperature_->setTextFormat(Qt::PlainText);
    grid->addWidget(new SteadyLabelBox(temperature_, this), Lines + 1, 0, 1, 3);
    grid->setRowStretch(Lines + 2, 1);
}

void NoiseTable::Show(const record::NoiseFigures &channel1, const record::NoiseFigures &channel2,
    const record::TemperatureFigures &temperature, std::size_t samples)
{
    ShowChannel(1, channel1, samples);
    ShowChannel(2, channel2, samples);
    QString text = QStringLiteral("Температура: нет отсчётов");
    if (temperature.count > 0) {
        text = QStringLiteral("Температура (N = %1): мин. %2, среднее %3, макс. %4")
                   .arg(temperature.count)
                   .arg(Number(temperature.min, 1, QStringLiteral("°C")),
                       Number(temperature.mean, 2, QStringLiteral("°C")),
                       Number(temperature.max, 1, QStringLiteral("°C")));
    }
    temperature_->setText(text);
}

void NoiseTable::ShowChannel(int channel, const record::NoiseFigures &f, std::size_t samples)
{
    const QString uv = QStringLiteral("мкВ");
    QString count = QString::number(f.count);
    if (f.count < samples)
        count = QStringLiteral("%1 из %2").arg(f.count).arg(samples);
    if (f.fullScaleCount > 0)
        count += QStringLiteral(" (+%1 за шкалой)").arg(f.fullScaleCount);
    const bool none = f.count == 0;
    const std::array<QString, Lines> texts {
        count,
        none ? QStringLiteral("—") : Number(f.meanVolts, 6, QStringLiteral("В")),
        Number(f.sigmaMicrovolts, 3, uv),
        Number(f.sigmaCodes, 2),
        Number(f.peakToPeakMicrovolts, 3, uv),
        Number(f.peakToPeakCodes, 0),
        Number(f.effectiveBits, 2, QStringLiteral("бит")),
        Number(f.noiseFreeBits, 2, QStringLiteral("бит")),
        Signed(f.driftMicrovoltsPerMinute, 3, QStringLiteral("мкВ/мин")),
        Number(f.sigmaDetrendedMicrovolts, 3, uv),
    };
    for (int line = 0; line < Lines; ++line)
        cells_[line][channel - 1]->setText(texts[line]);
}

QString NoiseTable::Cell(int line, int channel) const
{
    return cells_[line][channel - 1]->text();
}

QString NoiseTable::TemperatureText() const
{
    return temperature_->text();
}

} // namespace veltar
