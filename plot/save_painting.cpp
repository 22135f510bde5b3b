#include "save_painting.h"

#include "chart_style.h"
#include "chart_texts.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace veltar::plot {

namespace {

// Larger images are a mistake: 10000 × 10000 is already 400 MB of pixels.
constexpr int MaxSide = 10000;

enum class Format { Unknown, Svg, Png };

Format FormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("png"))
        return Format::Png;
    return Format::Unknown;
}

bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Files get a plain sans-serif face whatever the application's font is; an
// SVG names it so that any viewer finds a match.
void UseFileFont(QPainter &painter)
{
    QFont font = painter.font();
    font.setFamily(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
}

QByteArray SvgBytes(QSize size, const QString &title, const PaintFunction &paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title);
    generator.setResolution(96); // a pixel of the view box is a screen pixel, not a point
    QPainter painter(&generator);
    UseFileFont(painter);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return buffer.data();
}

bool PngBytes(QSize size, const PaintFunction &paint, QByteArray &bytes)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return false;
    image.fill(style::Background());
    QPainter painter(&image);
    UseFileFont(painter);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG");
}

} // namespace

bool SavePainting(const QString &path, QSize size, const QString &title, const PaintFunction &paint,
    QString *error)
{
    const Format format = FormatOf(path);
    if (format == Format::Unknown)
        return Fail(error, texts::UnknownFormat(path));
    if (size.width() < 1 || size.height() < 1 || size.width() > MaxSide || size.height() > MaxSide)
        return Fail(error, texts::BadSize(size.width(), size.height(), MaxSide));

    QByteArray bytes;
    if (format == Format::Svg)
        bytes = SvgBytes(size, title, paint);
    else if (!PngBytes(size, paint, bytes))
        return Fail(error, texts::CannotEncode(path));

    // Written whole or not at all: an existing file is replaced only once the
    // new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, texts::CannotWrite(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, texts::CannotWrite(path, file.errorString()));
    return true;
}

} // namespace veltar::plot
