#pragma once

#include "label_glyphs.h"

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QPainter;

namespace veltar::plot {

// The advance QFontMetrics::horizontalAdvance gives each text in the
// painter's font, kept for texts measured again and again (the ends of a
// histogram's codes at each repaint): measuring lays the text out, which
// costs more than painting it. A text seen for the first time is summed
// from the kept glyphs of its characters where they lay out apart as they
// do together (digits and signs: the new codes of every repaint), and laid
// out whole otherwise. Another font starts afresh, and so does a set grown
// past a few hundred texts.
class TextAdvances
{
public:
    int Of(const QPainter &painter, const QString &text);

private:
    int Measure(const QPainter &painter, const QString &text);

    QFont font_;
    QHash<QString, int> advances_;
    std::shared_ptr<LabelGlyphs> glyphs_;
    LabelGlyphs::Line line_;
};

} // namespace veltar::plot
