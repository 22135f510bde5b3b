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
    const int advance = painter.fontMetrics().horizontalAdvance(text);
    advances_.insert(text, advance);
    return advance;
}

} // namespace veltar::plot
