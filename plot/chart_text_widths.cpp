#include "chart_text_widths.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QString>

#include <algorithm>
#include <vector>

namespace veltar::plot {

namespace {

// Fonts measured before; a handful at most (a window's size picks its font).
constexpr std::size_t MaxFontsKept = 64;

struct Measured
{
    QFont font;
    int dpiX = 0;
    int dpiY = 0;
    ChartTextWidths widths;
};

} // namespace

ChartTextWidths TextWidthsFor(const QFont &font, const QPaintDevice *device)
{
    // Compared as fonts: building a font's key as text at each picture costs
    // more than the search.
    thread_local std::vector<Measured> measured;
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    for (const Measured &known : measured) {
        if (known.dpiX == dpiX && known.dpiY == dpiY && known.font == font)
            return known.widths;
    }
    const QFontMetricsF metrics(font, device);
    ChartTextWidths widths;
    widths.valueLabel = metrics.horizontalAdvance(QStringLiteral("+0000.000"));
    widths.timeLabel = metrics.horizontalAdvance(QStringLiteral("00:00:00.0"));
    widths.clock = metrics.horizontalAdvance(QStringLiteral("00:00:00"));
    widths.lineHeight = metrics.height();
    for (const QChar c : QStringLiteral("0123456789:.\u2212-e+"))
        widths.timeCharacter = std::max(widths.timeCharacter, metrics.horizontalAdvance(c));
    if (measured.size() >= MaxFontsKept)
        measured.clear();
    measured.push_back({font, dpiX, dpiY, widths});
    return widths;
}

} // namespace veltar::plot
