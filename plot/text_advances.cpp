#include "text_advances.h"

#include <QFontMetrics>
#include <QPainter>

namespace veltar::plot {

namespace {

constexpr qsizetype MostKept = 256;

} // namespace

int TextAdvances::Of(const QPainter &painter, const QString &text)
{
    if (painter.font() != font_ || advances_.size() >= MostKept) {
        advances_.clear();
        font_ = painter.font();
    }
    const auto kept = advances_.constFind(text);
    if (kept != advances_.constEnd())
        return *kept;
    const int advance = Measure(painter, text);
    advances_.insert(text, advance);
    return advance;
}

// A laid-out line's width is the sum of its glyphs' advances, which
// horizontalAdvance rounds to the nearest pixel, halves up.
int TextAdvances::Measure(const QPainter &painter, const QString &text)
{
    const QPaintDevice *device = painter.device();
    if (device == nullptr)
        return painter.fontMetrics().horizontalAdvance(text);
    if (!glyphs_ || !(glyphs_->Identity() == LabelGlyphs::KeyOf(painter.font(), *device)))
        glyphs_ = LabelGlyphs::For(painter.font(), *device);
    if (glyphs_->LayOutLine(text, line_))
        return qRound(line_.width);
    return painter.fontMetrics().horizontalAdvance(text);
}

} // namespace veltar::plot
