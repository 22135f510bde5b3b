#pragma once

#include <QFont>
#include <QHash>
#include <QString>

class QPainter;

namespace veltar::plot {

// The advance QFontMetrics::horizontalAdvance gives each text in the
// painter's font, kept for texts measured again and again (the ends of a
// histogram's codes at each repaint): measuring lays the text out, which
// costs more than painting it. Another font starts afresh, and so does a
// set grown past a few hundred texts.
class TextAdvances
{
public:
    int Of(const QPainter &painter, const QString &text);

private:
    QFont font_;
    QHash<QString, int> advances_;
};

} // namespace veltar::plot
