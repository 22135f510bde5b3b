#include "code_histogram.h"

#include "laid_text.h"

#include <QEvent>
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
    SetOpaque();
    UpdateDescription();
}

// Each repaint fills what it repaints with the base colour: while that is
// opaque, nothing behind the histogram is painted again under its bars.
void CodeHistogram::SetOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, palette().base().isOpaque());
}

void CodeHistogram::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        SetOpaque();
    QWidget::changeEvent(event);
}

// New codes that give the same bars, to the pixel, and the same labels are
// kept without painting again: with many readings one more moves a bar by
// less than a pixel. Bars that moved under the same labels repaint alone.
void CodeHistogram::SetCodes(std::vector<std::int32_t> codes)
{
    codes_ = std::move(codes);
    UpdateDescription();
    Picture picture = PictureOf(size());
    if (!shown_)
        update();
    else if (!(picture == *shown_))
        update(ChangedPixels(*shown_, picture));
    // Kept in any case: the next repaint paints the bars from it.
    shown_ = std::move(picture);
}

// Everything when the frame or the labels change; else the pixels of each
// bar that changed, and a pixel around for the edges: of a bar that only
// grew or shrank, the rows between its old top and its new one.
QRegion CodeHistogram::ChangedPixels(const Picture &before, const Picture &after)
{
    if (before.size != after.size || before.bars != after.bars || !before.any || !after.any
        || before.lowest != after.lowest || before.highest != after.highest
        || before.binWidth != after.binWidth || before.filled.size() != after.filled.size())
        return QRegion(QRect(QPoint(0, 0), after.size));
    QRegion changed;
    for (std::size_t i = 0; i < after.filled.size(); ++i) {
        const QRect &was = before.filled[i];
        const QRect &is = after.filled[i];
        if (was == is)
            continue;
        if (was.left() == is.left() && was.right() == is.right() && was.bottom() == is.bottom()) {
            const int top = std::min(was.top(), is.top());
            const int bottom = std::max(was.top(), is.top());
            changed
                += QRect(QPoint(is.left(), top), QPoint(is.right(), bottom)).adjusted(-1, -1, 1, 1);
        } else {
            changed += was.adjusted(-1, -1, 1, 1);
            changed += is.adjusted(-1, -1, 1, 1);
        }
    }
    return changed;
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

CodeHistogram::Picture CodeHistogram::PictureOf(const QSize &size) const
{
    Picture picture;
    picture.size = size;
    picture.bars = QRect(MarginX, TitleHeight + 2, size.width() - 2 * MarginX,
        size.height() - TitleHeight - LabelHeight - 4);
    const QRect &bars = picture.bars;
    if (codes_.empty() || bars.width() < MinimumBarWidth || bars.height() < 2)
        return picture;
    // About twice the square root of N bins at most (and no more than the
    // width holds): few readings spread over many codes still read as a shape.
    const int readable = std::max(8, static_cast<int>(2 * std::sqrt(codes_.size())));
    const Bins bins
        = Count(codes_, std::min(readable, std::max(1, bars.width() / MinimumBarWidth)));
    const int most = *std::max_element(bins.counts.begin(), bins.counts.end());
    const double barWidth = static_cast<double>(bars.width()) / bins.counts.size();
    for (std::size_t i = 0; i < bins.counts.size(); ++i) {
        const double h = (bars.height() - 2) * static_cast<double>(bins.counts[i]) / most;
        // The pixels an unsmoothed fill of the exact rectangle covers.
        const QRectF bar(
            bars.left() + i * barWidth, bars.bottom() - h, std::max(1.0, barWidth - 1), h);
        picture.exact.push_back(bar);
        picture.filled.push_back(QRect(QPoint(qRound(bar.left()), qRound(bar.top())),
            QPoint(qRound(bar.right()) - 1, qRound(bar.bottom()) - 1)));
    }
    picture.lowest = bins.lowest;
    picture.highest
        = bins.lowest + bins.binWidth * static_cast<std::int64_t>(bins.counts.size()) - 1;
    picture.binWidth = bins.binWidth;
    picture.any = true;
    return picture;
}

// A repaint of some bars paints them, and what lies under them, alone: the
// texts outside the region asked for are left as they are.
void CodeHistogram::paintEvent(QPaintEvent *event)
{
    const QRect asked = event->rect();
    const QRegion &region = event->region();
    QPainter painter(this);
    painter.fillRect(asked, palette().base());
    painter.setPen(palette().text().color());
    const QRect titleArea(MarginX, 0, width() - 2 * MarginX, TitleHeight);
    if (region.intersects(titleArea))
        plot::DrawLaidText(
            painter, titleArea, Qt::AlignLeft | Qt::AlignVCenter, ElidedTitle(titleArea.width()));
    // The picture SetCodes made, unless the size changed since.
    if (!shown_ || shown_->size != size())
        shown_ = PictureOf(size());
    const Picture &picture = *shown_;
    const QRect &bars = picture.bars;
    // The frame's lines, unless the repaint lies inside them (a bar that
    // moved): there they would be clipped away whole.
    const QRect frame = bars.adjusted(0, 0, -1, -1);
    if (!frame.adjusted(1, 1, -1, -1).contains(region.boundingRect()))
        painter.drawRect(frame);
    if (!picture.any) {
        plot::DrawLaidText(painter, bars, Qt::AlignCenter, QStringLiteral("нет отсчётов"));
        return;
    }
    const QColor fill = palette().highlight().color();
    // Bars outside the region asked for would be clipped away whole.
    for (std::size_t i = 0; i < picture.exact.size(); ++i) {
        if (region.intersects(picture.filled[i].adjusted(-1, -1, 1, 1)))
            painter.fillRect(picture.exact[i], fill);
    }
    const QRect labels(MarginX, bars.bottom() + 2, bars.width(), LabelHeight);
    if (region.intersects(labels))
        PaintCodeLabels(painter, labels, picture);
}

// The title as it fits `width`, elided once for each width and font.
const QString &CodeHistogram::ElidedTitle(int width)
{
    if (width != elidedWidth_ || font() != elidedFont_) {
        elidedTitle_ = fontMetrics().elidedText(title_, Qt::ElideRight, width);
        elidedWidth_ = width;
        elidedFont_ = font();
    }
    return elidedTitle_;
}

// The lowest code at the left, the highest at the right and what a bar
// holds between them; on a narrow histogram only what fits without overlap,
// in that order of importance.
void CodeHistogram::PaintCodeLabels(QPainter &painter, const QRect &labels, const Picture &picture)
{
    const QString low = QString::number(picture.lowest);
    const QString high = QString::number(picture.highest);
    const QString middle = picture.binWidth == 1
        ? QStringLiteral("коды")
        : QStringLiteral("коды, по %1 в столбце").arg(picture.binWidth);
    const int gap = advances_.Of(painter, QStringLiteral(" "));
    const int lowWidth = advances_.Of(painter, low);
    const int highWidth = advances_.Of(painter, high);
    plot::DrawLaidText(painter, labels, Qt::AlignLeft | Qt::AlignVCenter, low);
    if (lowWidth + highWidth + gap > labels.width())
        return;
    plot::DrawLaidText(painter, labels, Qt::AlignRight | Qt::AlignVCenter, high);
    // Centred, the middle text needs twice the wider end beside it.
    const int side = std::max(lowWidth, highWidth);
    if (advances_.Of(painter, middle) + 2 * (side + gap) <= labels.width())
        plot::DrawLaidText(painter, labels, Qt::AlignHCenter | Qt::AlignVCenter, middle);
}

// Written again only when what it tells changed: the count, the lowest and
// the highest code stay the same over most rows of a full set.
void CodeHistogram::UpdateDescription()
{
    Described described;
    if (!codes_.empty()) {
        const auto [low, high] = std::minmax_element(codes_.begin(), codes_.end());
        described = {codes_.size(), *low, *high};
    }
    if (described_ && *described_ == described)
        return;
    described_ = described;
    QString text = QStringLiteral("нет отсчётов");
    if (described.count > 0) {
        text = QStringLiteral("%1 отсчётов, коды от %2 до %3")
                   .arg(described.count)
                   .arg(described.low)
                   .arg(described.high);
    }
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}

} // namespace veltar
