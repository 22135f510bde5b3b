#pragma once

// Writes whatever a painting function draws to an SVG or PNG file, so that a
// chart alone, or a chart with other plots beside it, is saved by one code.

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace veltar::plot {

// Paints the picture into area (the whole image) on painter.
using PaintFunction = std::function<void(QPainter &painter, const QRectF &area)>;

// Writes what paint draws to path as SVG or PNG, chosen by the file's
// extension (".svg", ".png", case-insensitive), size in pixels (SVG: its
// view box, at 96 dpi; title: the SVG's title), in a sans-serif face. The file
// is replaced only once the new one is complete. Returns false with a
// one-line reason in Russian in *error (when error is not null) for another
// extension, a side outside 1..10000, or a file that cannot be written;
// *error is untouched on success.
bool SavePainting(const QString &path, QSize size, const QString &title, const PaintFunction &paint,
    QString *error);

} // namespace veltar::plot
