#include "laid_text.h"
#include "text_advances.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using veltar::plot::DrawLaidText;

struct TextCase
{
    QRectF rect;
    int flags;
    QString text;
    bool bold;
};

QImage Painted(const TextCase &c, qreal ratio, bool laid)
{
    QImage image(QSize(420, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    if (c.bold) {
        font.setBold(true);
        font.setPixelSize(13);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    if (laid)
        DrawLaidText(painter, c.rect, c.flags, c.text);
    else
        painter.drawText(c.rect, c.flags, c.text);
    return image;
}

// The chart's texts where it puts them: centred time labels, its title, the
// value labels right-aligned beside a plot, a caption; at whole and
// fractional places, in a rect too small for the text (clipped), and again
// the same text (drawn from what was kept).
TEST(LaidText, PaintsWhatDrawTextPaints)
{
    const std::vector<TextCase> cases {
        {QRectF(10, 5, 120, 18), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("12:34:50"),
            false},
        {QRectF(10.37, 5.61, 121.3, 18), Qt::AlignHCenter | Qt::AlignTop,
            QStringLiteral("12:34:50"), false},
        {QRectF(3.5, 2.25, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("VELTAR-2T V1.0, с 17.12.2026 16:56:27"), true},
        {QRectF(0, 10.8, 77.4, 28.2), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("\u22120.000125"), false},
        {QRectF(20.2, 30, 300, 16), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Канал 1, мкВ от 1.2345 В"), false},
        {QRectF(50, 20, 30, 8), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("00:00:00.5"),
            false},
        {QRectF(10, 5, 120, 18), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("12:34:50"),
            false},
        // A histogram's code labels and its note, centred both ways.
        {QRectF(6, 30, 107, 16), Qt::AlignHCenter | Qt::AlignVCenter,
            QStringLiteral("коды, по 2 в столбце"), false},
        {QRectF(6, 4, 107, 50), Qt::AlignCenter, QStringLiteral("нет отсчётов"), false},
        // Kerned pairs, laid out together, between characters put side by side.
        {QRectF(3.5, 2.25, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("VELTAR-2T V1.0, с 01.01.2027 00:00:07"), true},
        {QRectF(7.75, 3, 400, 22), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("AVATAR, Tyr, LTA \"Ту\" WAVE 7.7"), false},
    };
    for (const qreal ratio : {1.0, 2.0}) {
        for (const TextCase &c : cases) {
            SCOPED_TRACE(c.text.toStdString() + " at ratio " + std::to_string(ratio));
            const QImage laid = Painted(c, ratio, true);
            EXPECT_EQ(laid, Painted(c, ratio, false));
            QImage blank(laid.size(), laid.format());
            blank.setDevicePixelRatio(ratio);
            blank.fill(Qt::white);
            EXPECT_NE(laid, blank) << "nothing drawn";
        }
    }
}

// A title too wide for its room is elided as elidedText elides it; one
// that fits, to the pixel, is drawn whole.
TEST(LaidText, ElidesWhatDoesNotFit)
{
    const QString title = QStringLiteral("VELTAR-2T V1.0, с 17.12.2026 16:56:27");
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QFont font = QPainter(&probe).font();
    font.setPixelSize(13);
    font.setBold(true);
    const qreal natural = QFontMetricsF(font, &probe).horizontalAdvance(title);
    for (const qreal width : {natural + 20, natural, natural - 0.5, natural / 2, 12.0}) {
        SCOPED_TRACE(width);
        QImage images[2];
        for (int laid = 0; laid < 2; ++laid) {
            QImage &image = images[laid];
            image = QImage(420, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(font);
            const QRectF room(4.25, 3, width, 22);
            if (laid == 1)
                DrawLaidText(
                    painter, room, Qt::AlignLeft | Qt::AlignVCenter, title, Qt::ElideRight);
            else
                painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetricsF(font, &image).elidedText(title, Qt::ElideRight, width));
        }
        EXPECT_EQ(images[1], images[0]);
    }
}

// What a layout cannot keep as one line goes to drawText itself.
TEST(LaidText, OtherTextsAreDrawTextsOwn)
{
    const std::vector<TextCase> cases {
        {QRectF(5, 5, 200, 50), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("две\nстроки"), false},
        {QRectF(5, 5, 60, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
            QStringLiteral("слова в несколько строк"), false},
        {QRectF(5, 5, 200, 50), Qt::AlignCenter | Qt::AlignBottom, QStringLiteral("низ"), false},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Painted(c, 1.0, true), Painted(c, 1.0, false));
    }
}

// Kept advances are those the painter's font measures, and another font's
// are its own: a kept width of another font would misplace the labels.
TEST(TextAdvances, AreTheFontsOwnAndFollowTheFont)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    veltar::plot::TextAdvances advances;
    QFont font = painter.font();
    const QString texts[] = {QStringLiteral("4194303"), QStringLiteral(" "),
        QStringLiteral("коды, по 16 в столбце"), QStringLiteral("-12")};
    for (const int size : {9, 21, 9}) {
        font.setPixelSize(size);
        painter.setFont(font);
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(size) + " px");
            const int measured = QFontMetrics(font, &image).horizontalAdvance(text);
            EXPECT_EQ(advances.Of(painter, text), measured);
            EXPECT_EQ(advances.Of(painter, text), measured);
        }
    }
}

// Texts seen for the first time (a histogram's new codes at every repaint)
// measure as QFontMetrics measures them, at several sizes and at a device
// ratio of 1 and 2: a width summed from glyphs that rounds otherwise would
// hide or show a code label where a measurement does not.
TEST(TextAdvances, NewTextsMeasureAsTheFontMetricsDo)
{
    const QString texts[] = {QStringLiteral("-8388608"), QStringLiteral("8388607"),
        QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("1111111"),
        QStringLiteral("-4444"), QStringLiteral("7777777"), QStringLiteral("коды"),
        QStringLiteral("AVWAV"), QStringLiteral("коды, по 3 в столбце")};
    for (const qreal ratio : {1.0, 2.0}) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        veltar::plot::TextAdvances advances;
        QFont font = painter.font();
        for (const qreal points : {6.5, 7.0, 8.25, 9.0, 10.5, 11.0, 13.0, 15.75}) {
            font.setPointSizeF(points);
            painter.setFont(font);
            for (const QString &text : texts) {
                SCOPED_TRACE(text.toStdString() + " at " + std::to_string(points) + " pt, ratio "
                    + std::to_string(ratio));
                EXPECT_EQ(
                    advances.Of(painter, text), QFontMetrics(font, &image).horizontalAdvance(text));
            }
        }
    }
}

} // namespace
