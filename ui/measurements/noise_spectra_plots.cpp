/*
 * Shows two log-log plots side by side, the Allan deviation and the noise density. They are filled
 * from the last figures set of each channel. ShowSpectra picks those sets and chooses volts or
 * codes for both plots together. It converts the code-based points with each set's step and hands
 * whole series to the plots. Paint later redraws those stored series into any area, split in half
 * as in the layout.
 */
#include "noise_spectra_plots.h"

#include "chart_style.h"
#include "log_log_plot.h"

#include <QHBoxLayout>

#include <array>
#include <cmath>
#include <optional>

namespace veltar {

namespace {

plot::LogLogView AllanView(bool volts)
{
    // The axis unit follows the choice of volts or codes, so the labels match the scaled values.
    return {QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"),
        volts ? QStringLiteral("мкВ") : QStringLiteral("коды")};
}

plot::LogLogView DensityView(bool volts)
{
    return {QStringLiteral("Плотность шума"), QStringLiteral("Частота, Гц"),
        volts ? QStringLiteral("нВ/√Гц") : QStringLiteral("коды/√Гц")};
}

// The last set of each channel among the sets, channel 1 first.
std::vector<const record::ChannelSetFigures *> LastSets(
    const std::vector<record::ChannelSetFigures> &sets)
{
    // One slot per channel. A later set overwrites an earlier one, so each slot ends with the
    // channel's last set. Channels other than 1 and 2 are skipped.
    std::array<const record::ChannelSetFigures *, 2> last {};
    for (const record::ChannelSetFigures &set : sets) {
        if (set.key.channel == 1 || set.key.channel == 2)
            last[static_cast<std::size_t>(set.key.channel - 1)] = &set;
    }
    std::vector<const record::ChannelSetFigures *> shown;
    // Channel 1 comes first; a channel with no set is left out.
    for (const record::ChannelSetFigures *set : last) {
        if (set != nullptr)
            shown.push_back(set);
    }
    return shown;
}

plot::LogLogSeries SeriesOf(const record::ChannelSetFigures &set)
{
    // The colour follows the channel; the points start empty for the caller to fill.
    return {QStringLiteral("Канал %1").arg(set.key.channel),
        set.key.channel == 1 ? plot::style::Channel1() : plot::style::Channel2(), {}};
}

} // namespace

NoiseSpectraPlots::NoiseSpectraPlots(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // Zero margins let the plots use the widget's whole area.
    layout->setContentsMargins(0, 0, 0, 0);
    Allan = new LogLogPlot(AllanView(true), this);
    Allan->setObjectName(QStringLiteral("AllanPlot"));
    Spectrum = new LogLogPlot(DensityView(true), this);
    Spectrum->setObjectName(QStringLiteral("SpectrumPlot"));
    // Equal stretch gives each plot half the width.
    layout->addWidget(Allan, 1);
    layout->addWidget(Spectrum, 1);
}

void NoiseSpectraPlots::ShowSpectra(const std::vector<record::ChannelSetFigures> &sets)
{
    const std::vector<const record::ChannelSetFigures *> shown = LastSets(sets);
    bool volts = true;
    // Volts are used only when every shown set has a finite step; one NaN switches both plots to
    // codes. With no set shown, the flag stays true.
    for (const record::ChannelSetFigures *set : shown)
        volts = volts && std::isfinite(set->figures.lsbVolts);
    std::vector<plot::LogLogSeries> allan;
    std::vector<plot::LogLogSeries> density;
    for (const record::ChannelSetFigures *set : shown) {
        // For example, lsbVolts of 1e-7 makes one code 0.1 µV on the Allan plot and 100 nV on the
        // density plot. In codes, the factor is 1.
        const double microvolts = volts ? set->figures.lsbVolts * 1e6 : 1;
        const double nanovolts = volts ? set->figures.lsbVolts * 1e9 : 1;
        plot::LogLogSeries a = SeriesOf(*set);
        for (const record::AllanPoint &point : set->spectra.allan)
            a.points.emplace_back(point.tauSeconds, point.deviationCodes * microvolts);
        plot::LogLogSeries d = SeriesOf(*set);
        for (const record::DensityPoint &point : set->spectra.density)
            d.points.emplace_back(point.frequencyHz, point.densityCodes * nanovolts);
        allan.push_back(std::move(a));
        density.push_back(std::move(d));
    }
    // Both views are set from the same flag as the values, so the units agree.
    Allan->SetView(AllanView(volts));
    Spectrum->SetView(DensityView(volts));
    Allan->SetSeries(std::move(allan));
    Spectrum->SetSeries(std::move(density));
}

void NoiseSpectraPlots::Paint(QPainter &painter, const QRectF &area) const
{
    // Each plot gets half of the area, the same split the layout gives on screen.
    const double half = area.width() / 2;
    plot::PaintLogLogChart(painter, QRectF(area.left(), area.top(), half, area.height()),
        Allan->Series(), Allan->View());
    plot::PaintLogLogChart(painter, QRectF(area.left() + half, area.top(), half, area.height()),
        Spectrum->Series(), Spectrum->View());
}

} // namespace veltar
