#include "code_histogram.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace veltar {

namespace {

constexpr int MarginX = 6;
constexpr int TitleHeight = 16;
constexpr int LabelHeight = 14;
constexpr int MinimumBarWidth = 3;

} // namespace

CodeHistogram::CodeHistogram(const QString &title, QWidget *parent)
    : QWidget(parent)
    , title_(title)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    UpdateDescription();
}

void CodeHistogram::SetCodes(std::vector<std::int32_t> codes)
{
    codes_ = std::move(codes);
    UpdateDescription();
    update();
}

CodeHistogram::Bins CodeHistogram::Count(const std::vector<std::int32_t> &codes, int maxBins)
{
    Bins bins;
    if (codes.empty() || maxBins < 1)
        return bins;
    const auto [low, high] = std::minmax_element(codes.begin(), codes.end());
    const std::int64_t range = std::int64_t {*high} - *low + 1;
    bins.lowest = *low;
    bins.binWidth = (range + maxBins - 1) / maxBins;
    bins.counts.assign(static_cast<std::size_t>((range + bins.binWidth - 1) / bins.binWidth), 0);
    for (const std::int32_t code : codes)
        ++bins.counts[static_cast<std::size_t>((std::int64_t {code} - *low) / bins.binWidth)];
    return bins;
}

QSize CodeHistogram::sizeHint() const
{
    return {240, 140};
}

QSize CodeHistogram::minimumSizeHint() const
{
    return {120, 80};
}

void CodeHistogram::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    const QRect titleArea(MarginX, 0, width() - 2 * MarginX, TitleHeight);
    painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(title_, Qt::ElideRight, titleArea.width()));
    const QRect bars(
        MarginX, TitleHeight + 2, width() - 2 * MarginX, height() - TitleHeight - LabelHeight - 4);
    painter.drawRect(bars.adjusted(0, 0, -1, -1));
    if (codes_.empty() || bars.width() < MinimumBarWidth || bars.height() < 2) {
        painter.drawText(bars, Qt::AlignCenter, QStringLiteral("нет отсчётов"));
        return;
    }
    // About twice the square root of N bins at most (and no more than the
    // width holds): few readings spread over many codes still read as a shape.
    const int readable = std::max(8, static_cast<int>(2 * std::sqrt(codes_.size())));
    const Bins bins
        = Count(codes_, std::min(readable, std::max(1, bars.width() / MinimumBarWidth)));
    const int most = *std::max_element(bins.counts.begin(), bins.counts.end());
    const double barWidth = static_cast<double>(bars.width()) / bins.counts.size();
    const QColor fill = palette().highlight().color();
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
        const double h = (bars.height() - 2) * static_cast<double>(bins.counts[i]) / most;
        const QRectF bar(
            bars.left() + i * barWidth, bars.bottom() - h, std::max(1.0, barWidth - 1), h);
        painter.fillRect(bar, fill);
    }
    PaintCodeLabels(painter, QRect(MarginX, bars.bottom() + 2, bars.width(), LabelHeight), bins);
}

// The lowest code at the left, the highest at the right and what a bar
// holds between them; on a narrow histogram only what fits without overlap,
// in that order of importance.
void CodeHistogram::PaintCodeLabels(QPainter &painter, const QRect &labels, const Bins &bins)
{
    const std::int64_t highest = bins.lowest + bins.binWidth * bins.counts.size() - 1;
    const QString low = QString::number(bins.lowest);
    const QString high = QString::number(highest);
    const QString middle = bins.binWidth == 1
        ? QStringLiteral("коды")
        : QStringLiteral("коды, по %1 в столбце").arg(bins.binWidth);
    const QFontMetrics metrics = painter.fontMetrics();
    const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
    const int ends = metrics.horizontalAdvance(low) + metrics.horizontalAdvance(high) + gap;
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignVCenter, low);
    if (ends > labels.width())
        return;
    painter.drawText(labels, Qt::AlignRight | Qt::AlignVCenter, high);
    // Centred, the middle text needs twice the wider end beside it.
    const int side = std::max(metrics.horizontalAdvance(low), metrics.horizontalAdvance(high));
    if (metrics.horizontalAdvance(middle) + 2 * (side + gap) <= labels.width())
        painter.drawText(labels, Qt::AlignHCenter | Qt::AlignVCenter, middle);
}

void CodeHistogram::UpdateDescription()
{
    if (codes_.empty()) {
        setAccessibleDescription(QStringLiteral("нет отсчётов"));
        return;
    }
    const auto [low, high] = std::minmax_element(codes_.begin(), codes_.end());
    setAccessibleDescription(
        QStringLiteral("%1 отсчётов, коды от %2 до %3").arg(codes_.size()).arg(*low).arg(*high));
}

} // namespace veltar
