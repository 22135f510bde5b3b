#pragma once

class QFont;
class QPaintDevice;

namespace veltar::plot {

// The widths of the fixed texts a chart is laid out by, for a font on a
// device: measuring a text shapes it, which costs more than planning the
// rest of a picture, so each font is measured once (in each thread).
struct ChartTextWidths
{
    double valueLabel = 0; // the room left of a plot for its value labels
    double timeLabel = 0; // the room a time label takes
    double clock = 0; // a clock time without its tenths
    double timeCharacter = 0; // the widest character a time label is made of
    double lineHeight = 0; // the font's line: its ascent and descent
};

ChartTextWidths TextWidthsFor(const QFont &font, const QPaintDevice *device);

} // namespace veltar::plot
