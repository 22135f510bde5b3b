// Draws the program's pictures into ui/resources:
//   veltar-16.png, veltar-32.png  the window icon, pixel art in the 16 colours of the
//                                 classic VGA palette (indexed PNG, one transparent entry);
//   veltar-48.png, veltar.svg     the same picture as a vector drawing, for installation;
//   logo.png                      the 67 x 67 picture of the About box, 24-bit colour.
// The icon is a curve plotted between two scales. Every picture is made from the
// geometry below, so a change of design is made here and the files drawn again
// with scripts/draw-icons.
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The 16 colours of the VGA palette, the look of the small icons.
namespace vga {
const QColor black(0x00, 0x00, 0x00);
const QColor navy(0x00, 0x00, 0x80);
const QColor green(0x00, 0x80, 0x00);
const QColor teal(0x00, 0x80, 0x80);
const QColor maroon(0x80, 0x00, 0x00);
const QColor purple(0x80, 0x00, 0x80);
const QColor olive(0x80, 0x80, 0x00);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor gray(0x80, 0x80, 0x80);
const QColor blue(0x00, 0x00, 0xFF);
const QColor lime(0x00, 0xFF, 0x00);
const QColor aqua(0x00, 0xFF, 0xFF);
const QColor red(0xFF, 0x00, 0x00);
const QColor fuchsia(0xFF, 0x00, 0xFF);
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor white(0xFF, 0xFF, 0xFF);

QVector<QRgb> Table()
{
    const QColor all[] = {black, maroon, green, olive, navy, purple, teal, silver, gray, red, lime,
        yellow, blue, fuchsia, aqua, white};
    QVector<QRgb> table;
    for (const QColor &c : all)
        table.append(c.rgb());
    table.append(qRgba(0, 0, 0, 0)); // transparent
    return table;
}
} // namespace vga

// One filled rectangle in the design's units.
struct Box
{
    double x, y, w, h;
    QColor colour;
};

// The plotted curve: a sine of `periods` periods between x0 and x1 that
// fades a little to the right, centred on yMid, with the given amplitude and
// stroke width.
struct Curve
{
    double x0, x1, yMid, amplitude, width, periods;
    QColor colour;

    double At(double x) const
    {
        const double t = (x - x0) / (x1 - x0);
        return yMid - amplitude * std::sin(2.0 * M_PI * periods * t) * (1.0 - 0.35 * t);
    }
};

struct Design
{
    int size = 0;
    std::vector<Box> boxes;
    Curve curve;
};

// A vertical scale: its spine, and ticks pointing away from the plot, long
// and short ones in turn, `step` apart.
struct Scale
{
    double spineX, top, bottom, spine, tick, tickLong, tickShort, step;
    bool ticksLeft;
    QColor colour;
};

void AddScale(Design &d, const Scale &s)
{
    d.boxes.push_back({s.spineX, s.top, s.spine, s.bottom - s.top, s.colour});
    int n = 0;
    for (double y = s.top; y <= s.bottom - s.tick + 1e-9; y += s.step, ++n) {
        const double len = (n % 2 == 0) ? s.tickLong : s.tickShort;
        const double x = s.ticksLeft ? s.spineX - len : s.spineX + s.spine;
        d.boxes.push_back({x, y, len, s.tick, s.colour});
    }
}

// The instrument's body: a silver plate with a black rim, lit from the top
// left, so that the picture stands out on light and dark backgrounds alike.
void AddBody(Design &d, double inset, double rim, double bevel)
{
    const double outer = d.size - 2 * inset;
    const double inner = outer - 2 * rim;
    d.boxes.push_back({inset, inset, outer, outer, vga::black});
    d.boxes.push_back({inset + rim, inset + rim, inner, inner, vga::silver});
    if (bevel <= 0)
        return;
    const double a = inset + rim, b = inset + rim + inner - bevel;
    d.boxes.push_back({a, a, inner, bevel, vga::white});
    d.boxes.push_back({a, a, bevel, inner, vga::white});
    d.boxes.push_back({a, b, inner, bevel, vga::gray});
    d.boxes.push_back({b, a, bevel, inner, vga::gray});
}

Design Icon16()
{
    Design d;
    d.size = 16;
    AddBody(d, 0, 1, 0);
    d.boxes.push_back({4, 2, 8, 12, vga::white}); // plot area
    AddScale(d, {3, 2, 14, 1, 1, 2, 1, 3, true, vga::black});
    AddScale(d, {12, 2, 14, 1, 1, 2, 1, 3, false, vga::black});
    d.curve = {4, 12, 8, 4.5, 1, 1.0, vga::red};
    return d;
}

Design Icon32()
{
    Design d;
    d.size = 32;
    AddBody(d, 1, 1, 1);
    d.boxes.push_back({8, 4, 16, 24, vga::white}); // plot area
    for (int y = 8; y <= 24; y += 4) // grid
        for (int x = 9; x <= 23; x += 2)
            d.boxes.push_back({double(x), double(y), 1, 1, vga::silver});
    AddScale(d, {7, 4, 28, 1, 1, 3, 2, 3, true, vga::black});
    AddScale(d, {24, 4, 28, 1, 1, 3, 2, 3, false, vga::black});
    d.curve = {8, 24, 16, 9, 2, 1.25, vga::red};
    return d;
}

Design Icon48()
{
    Design d;
    d.size = 48;
    AddBody(d, 1, 2, 2);
    d.boxes.push_back({13, 6, 22, 36, vga::white});
    for (int y = 12; y <= 36; y += 6)
        for (int x = 14; x <= 34; x += 3)
            d.boxes.push_back({double(x), double(y), 1, 1, vga::silver});
    AddScale(d, {11, 6, 42, 2, 1, 5, 3, 4, true, vga::black});
    AddScale(d, {35, 6, 42, 2, 1, 5, 3, 4, false, vga::black});
    d.curve = {13, 35, 24, 13, 3, 1.25, vga::red};
    return d;
}

// Pixel art: every box and every column of the curve falls on whole pixels.
void PaintPixels(QPainter &p, const Design &d)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const Box &b : d.boxes)
        p.fillRect(QRect(int(b.x), int(b.y), int(b.w), int(b.h)), b.colour);
    const Curve &c = d.curve;
    const int thick = int(std::lround(c.width));
    double prev = c.At(c.x0);
    for (int x = int(c.x0); x < int(c.x1); ++x) {
        const double y = c.At(x + 0.5);
        const double lo = std::min(prev, y), hi = std::max(prev, y);
        const int top = int(std::lround(lo - thick / 2.0));
        const int bottom = std::max(top + thick, int(std::lround(hi - thick / 2.0)) + thick);
        p.fillRect(QRect(x, top, 1, bottom - top), c.colour);
        prev = y;
    }
}

QPainterPath CurvePath(const Curve &c)
{
    QPainterPath path;
    const int steps = 96;
    for (int i = 0; i <= steps; ++i) {
        const double x = c.x0 + (c.x1 - c.x0) * i / steps;
        if (i == 0)
            path.moveTo(x, c.At(x));
        else
            path.lineTo(x, c.At(x));
    }
    return path;
}

void PaintSmooth(QPainter &p, const Design &d)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Box &b : d.boxes)
        p.fillRect(QRectF(b.x, b.y, b.w, b.h), b.colour);
    p.setClipRect(QRectF(d.curve.x0, 0, d.curve.x1 - d.curve.x0, d.size));
    p.setPen(QPen(d.curve.colour, d.curve.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(CurvePath(d.curve));
}

bool SaveIndexed(const Design &d, const QString &file)
{
    QImage image(d.size, d.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        PaintPixels(p, d);
    }
    return image.convertToFormat(QImage::Format_Indexed8, vga::Table(), Qt::ThresholdDither)
        .save(file, "PNG");
}

bool SaveSmooth(const Design &d, const QString &file)
{
    QImage image(d.size, d.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        PaintSmooth(p, d);
    }
    return image.save(file, "PNG");
}

QString Num(double v)
{
    return QString::number(v, 'g', 6);
}

bool SaveSvg(const Design &d, const QString &file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream s(&out);
    const QString n = QString::number(d.size);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << n << "\" height=\"" << n
      << "\" viewBox=\"0 0 " << n << ' ' << n << "\">\n"
      << "  <title>VELTAR-2T</title>\n"
      << "  <defs><clipPath id=\"plot\"><rect x=\"" << Num(d.curve.x0) << "\" y=\"0\" width=\""
      << Num(d.curve.x1 - d.curve.x0) << "\" height=\"" << n << "\"/></clipPath></defs>\n";
    for (const Box &b : d.boxes)
        s << "  <rect x=\"" << Num(b.x) << "\" y=\"" << Num(b.y) << "\" width=\"" << Num(b.w)
          << "\" height=\"" << Num(b.h) << "\" fill=\"" << b.colour.name() << "\"/>\n";
    s << "  <path clip-path=\"url(#plot)\" fill=\"none\" stroke=\"" << d.curve.colour.name()
      << "\" stroke-width=\"" << Num(d.curve.width)
      << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
    const QPainterPath path = CurvePath(d.curve);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        s << (i == 0 ? "M" : " L") << Num(std::round(e.x * 100) / 100) << ','
          << Num(std::round(e.y * 100) / 100);
    }
    s << "\"/>\n</svg>\n";
    return s.status() == QTextStream::Ok;
}

// The About box's logo: an abstract picture of a signal sampled and held, on
// a dark blue field that lightens to teal, framed by a thin light rim.
bool SaveLogo(const QString &file)
{
    const int size = 67;
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient field(0, 0, size, size);
    field.setColorAt(0.0, QColor(0x0E, 0x2A, 0x5C));
    field.setColorAt(1.0, QColor(0x13, 0x7E, 0x8C));
    p.fillRect(image.rect(), field);

    QRadialGradient glow(QPointF(20, 16), 46);
    glow.setColorAt(0.0, QColor(255, 255, 255, 70));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);

    const double left = 8.5, right = 58.5, mid = 35.0, amp = 17.0;
    const auto signal = [&](double x) {
        const double t = (x - left) / (right - left);
        return mid - amp * std::sin(2.0 * M_PI * t) * (0.55 + 0.45 * std::cos(M_PI * t * 0.5));
    };

    p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    p.drawLine(QPointF(left - 2, mid), QPointF(right + 2, mid));

    // The held samples: a staircase under the signal.
    const int samples = 10;
    const double step = (right - left) / samples;
    QPainterPath stairs;
    for (int i = 0; i < samples; ++i) {
        const double x = left + i * step;
        const double y = std::round(signal(x + step / 2) / 3.0) * 3.0;
        if (i == 0)
            stairs.moveTo(x, y);
        else
            stairs.lineTo(x, y);
        stairs.lineTo(x + step, y);
        p.fillRect(QRectF(x + 0.5, std::min(y, mid), step - 1.0, std::abs(y - mid)),
            QColor(0x7F, 0xE3, 0xF0, 70));
    }
    p.setPen(QPen(QColor(0x9E, 0xF0, 0xFA), 1.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(stairs);

    QPainterPath wave;
    for (int i = 0; i <= 200; ++i) {
        const double x = left + (right - left) * i / 200.0;
        if (i == 0)
            wave.moveTo(x, signal(x));
        else
            wave.lineTo(x, signal(x));
    }
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x3C), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(wave);

    p.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, size - 5, size - 5));
    p.end();
    return image.convertToFormat(QImage::Format_RGB888).save(file, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_icons OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const bool ok = SaveIndexed(Icon16(), dir + QStringLiteral("veltar-16.png"))
        && SaveIndexed(Icon32(), dir + QStringLiteral("veltar-32.png"))
        && SaveSmooth(Icon48(), dir + QStringLiteral("veltar-48.png"))
        && SaveSvg(Icon48(), dir + QStringLiteral("veltar.svg"))
        && SaveLogo(dir + QStringLiteral("logo.png"));
    if (!ok) {
        std::fprintf(stderr, "draw_icons: could not write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
