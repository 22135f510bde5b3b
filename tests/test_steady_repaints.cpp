// The history window's widgets that change at every row repaint and lay the
// window out only when what they show changes: a label's new text in the
// room it has, figures that move by less than a pixel, a histogram whose
// bars keep their pixels.
#include "code_histogram.h"
#include "event_counter.h"
#include "label_glyphs.h"
#include "log_log_plot.h"
#include "noise_table.h"
#include "on_screen.h"
#include "plain_text_label.h"
#include "sample_noise_figures.h"
#include "steady_label_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using veltar::CodeHistogram;
using veltar::LogLogPlot;
using veltar::SteadyLabelBox;
using veltar::testing::OnScreen;

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

// A plain-text label in a steady box before a stretch, in a window.
struct BoxedLabel
{
    explicit BoxedLabel(const QString &text)
        : label(new QLabel(text))
    {
        label->setTextFormat(Qt::PlainText);
        box = new SteadyLabelBox(label);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(box);
        layout->addStretch(1);
    }

    // Shows the window and lets it settle; false where it never showed.
    bool Show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        Settle();
        return true;
    }

    QWidget window;
    QLabel *label;
    SteadyLabelBox *box = nullptr;
};

TEST(SteadyLabelBox, ANewTextLaysTheWindowOutOnlyWhenItNeedsMoreRoom)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *steady = new QLabel(QStringLiteral("Строк в памяти: 10"));
    auto *box = new SteadyLabelBox(steady);
    auto *plain = new QLabel(QStringLiteral("Строк в памяти: 10"));
    layout->addWidget(box);
    layout->addWidget(plain);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    ASSERT_EQ(steady->geometry(), box->rect());

    EventCounter layouts(window, QEvent::LayoutRequest);
    plain->setText(QStringLiteral("Строк в памяти: 11"));
    Settle();
    ASSERT_GT(layouts.Count(), 0) << "a plain label lays the window out at each text";

    const int before = layouts.Count();
    const QSize size = box->size();
    for (const char *text : {"Строк в памяти: 12", "Строк в памяти: 9", ""}) {
        SCOPED_TRACE(text);
        steady->setText(QString::fromUtf8(text));
        Settle();
        EXPECT_EQ(layouts.Count(), before);
        EXPECT_EQ(box->size(), size);
        EXPECT_EQ(steady->geometry(), box->rect());
        EXPECT_EQ(steady->text(), QString::fromUtf8(text));
    }

    // A text wider than the room so far: the window gives it the room.
    steady->setText(QStringLiteral("Строк в памяти: 172800 (пауза: новые строки не показаны, "
                                   "но сохраняются)"));
    Settle();
    EXPECT_GT(layouts.Count(), before);
    EXPECT_GE(steady->width(), steady->sizeHint().width());
    EXPECT_EQ(steady->geometry(), box->rect());
}

// New figures as wide as the widest so far are not measured again (the
// label's size hints lay its text out three times); a wider one is, and
// gets its room; the label paints its background, so its parent is not
// repainted under it.
TEST(SteadyLabelBox, MeasuresOnlyATextThatMayBeWider)
{
    BoxedLabel boxed(QStringLiteral("12.345 мкВ"));
    ASSERT_TRUE(boxed.Show());
    QWidget &window = boxed.window;
    QLabel *steady = boxed.label;
    SteadyLabelBox *box = boxed.box;
    EXPECT_TRUE(steady->autoFillBackground());
    EventCounter parentPaints(window, QEvent::Paint);

    const int measured = box->Measured();
    for (const char *text : {"98.765 мкВ", "0.001 мкВ", "—", "12.345 мкВ"}) {
        SCOPED_TRACE(text);
        steady->setText(QString::fromUtf8(text));
        Settle();
        EXPECT_EQ(box->Measured(), measured);
        EXPECT_EQ(steady->text(), QString::fromUtf8(text));
    }
    EXPECT_EQ(parentPaints.Count(), 0);

    const struct
    {
        const char *text;
        bool wider;
    } longer[] = {
        {"123.456 мкВ", true}, // one more digit
        {"12.345 мкВ\n1", true}, // a second line
        {"12.345 мкВ", false},
    };
    for (const auto &step : longer) {
        SCOPED_TRACE(step.text);
        const int before = box->Measured();
        steady->setText(QString::fromUtf8(step.text));
        Settle();
        EXPECT_EQ(box->Measured() > before, step.wider);
        EXPECT_GE(box->width(), steady->sizeHint().width());
        EXPECT_GE(box->height(), steady->sizeHint().height());
    }
}

// A new text reaches the box without an event posted to it (one at each
// text, the dearer part of it); a wider one still gets its room, at once or
// when the box is shown again.
TEST(SteadyLabelBox, ANewTextReachesTheBoxWithoutAnEvent)
{
    BoxedLabel boxed(QStringLiteral("12.345 мкВ"));
    ASSERT_TRUE(boxed.Show());
    QWidget &window = boxed.window;
    QLabel *steady = boxed.label;
    SteadyLabelBox *box = boxed.box;
    EventCounter boxLayouts(*box, QEvent::LayoutRequest);
    EventCounter windowLayouts(window, QEvent::LayoutRequest);
    const QSize size = box->size();
    for (const char *text : {"98.765 мкВ", "—", "", "12.345 мкВ"}) {
        SCOPED_TRACE(text);
        steady->setText(QString::fromUtf8(text));
        Settle();
        EXPECT_EQ(steady->text(), QString::fromUtf8(text));
        EXPECT_EQ(box->size(), size);
        EXPECT_EQ(steady->geometry(), box->rect());
    }
    EXPECT_EQ(boxLayouts.Count(), 0);
    EXPECT_EQ(windowLayouts.Count(), 0);

    steady->setText(QStringLiteral("123 456.789 мкВ"));
    Settle();
    EXPECT_GT(windowLayouts.Count(), 0);
    EXPECT_GE(steady->width(), steady->sizeHint().width());
    EXPECT_EQ(steady->geometry(), box->rect());

    // Hidden, a new text is weighed when the box is shown again.
    window.hide();
    steady->setText(QStringLiteral("123 456 789.012345 мкВ"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    EXPECT_GE(steady->width(), steady->sizeHint().width());
    EXPECT_EQ(steady->geometry(), box->rect());
}

// The figures' label paints what QLabel paints, pixel for pixel, for the
// texts the window shows, either alignment, a text changed in place; what it
// cannot take apart (two lines, another script) QLabel paints.
TEST(PlainTextLabel, PaintsWhatAQLabelPaints)
{
    const struct
    {
        const char *text;
        bool itself;
    } texts[] = {
        {"12.345 мкВ", true},
        {"-0.312500 В", true},
        {"+1.234 мкВ/мин", true},
        {"200 из 256 (+3 за шкалой)", true},
        {"Температура (N = 256): мин. 24.2 °C, среднее 24.25 °C, макс. 24.3 °C", true},
        {"Строк в памяти: 172800 (пауза: новые строки не показаны, но сохраняются)", true},
        {"—", true},
        {"σ 18.66 бит √", true},
        {"", true},
        {"две\nстроки", false},
        {"שלום 12", false},
    };
    for (const Qt::Alignment align :
        {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter}) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *plain = new veltar::PlainTextLabel;
        auto *label = new QLabel;
        for (QLabel *each : {static_cast<QLabel *>(plain), label}) {
            each->setTextFormat(Qt::PlainText);
            each->setAlignment(align);
            each->setAutoFillBackground(true);
            each->setFixedSize(460, 21);
            layout->addWidget(each);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        for (const auto &text : texts) {
            SCOPED_TRACE(text.text);
            const int fallbacks = plain->Fallbacks();
            plain->setText(QString::fromUtf8(text.text));
            label->setText(QString::fromUtf8(text.text));
            Settle();
            EXPECT_TRUE(
                OnScreen(*plain) == label->grab().toImage().convertToFormat(QImage::Format_RGB32));

            EXPECT_EQ(plain->Fallbacks() == fallbacks, text.itself);
        }
    }
}

// Labels in one font at one resolution share the glyphs and pairs laid out
// for any of them: a label painting pairs another one laid out still paints
// what QLabel paints, and so does a label whose font changed, from the set
// of its new font.
TEST(PlainTextLabel, SharedGlyphsPaintWhatAQLabelPaints)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new veltar::PlainTextLabel;
    auto *second = new veltar::PlainTextLabel;
    auto *label = new QLabel;
    for (QLabel *each : std::initializer_list<QLabel *> {first, second, label}) {
        each->setTextFormat(Qt::PlainText);
        each->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        each->setAutoFillBackground(true);
        each->setFixedSize(300, 30);
        layout->addWidget(each);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto set = [](QLabel *each, const char *text) {
        each->setText(QString::fromUtf8(text));
        Settle();
    };
    const auto expectSame = [&](veltar::PlainTextLabel *plain, const char *text) {
        SCOPED_TRACE(text);
        const int fallbacks = plain->Fallbacks();
        set(plain, text);
        set(label, text);
        EXPECT_TRUE(OnScreen(*plain) == OnScreen(*label));
        EXPECT_EQ(plain->Fallbacks(), fallbacks);
    };
    const auto setOf = [](veltar::PlainTextLabel *plain) {
        // The set a label paints from (made anew while no label holds it).
        return veltar::plot::LabelGlyphs::For(plain->font(), *plain).get();
    };

    // The first label lays the pairs out; the second paints from them.
    set(first, "-0.312500 В, 12.345 мкВ");
    for (const char *text : {"-0.312500 В, 12.345 мкВ", "12.345 мкВ", "+1.234 мкВ/мин"})
        expectSame(second, text);
    EXPECT_EQ(setOf(first), setOf(second));

    QFont larger = second->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    larger.setBold(true);
    second->setFont(larger);
    label->setFont(larger);
    EXPECT_NE(setOf(first), setOf(second));
    for (const char *text : {"12.345 мкВ", "Температура: 24.25 °C", "-0.312500 В, 12.345 мкВ"})
        expectSame(second, text);

    // The first label in the same font paints from the second's set.
    first->setFont(larger);
    EXPECT_EQ(setOf(first), setOf(second));
    for (const char *text : {"-0.312500 В, 12.345 мкВ", "98.765 мкВ"})
        expectSame(first, text);
}

// A figure equal to the one shown keeps its cell's text without formatting
// it again; whatever went before, each cell reads what a table given the
// same figures afresh reads: figures that change, stay, come back, a set
// without readings, figures that are not finite.
TEST(NoiseTable, CellsShowTheirFiguresWhateverCameBefore)
{
    const veltar::record::NoiseFigures some = veltar::testing::SampleNoiseFigures();
    veltar::record::NoiseFigures moved = some;
    moved.meanVolts = 1.234568;
    moved.sigmaMicrovolts = 0.8126;
    moved.driftMicrovoltsPerMinute = 0.5;
    veltar::record::NoiseFigures none;
    veltar::record::NoiseFigures notFinite = some;
    notFinite.sigmaCodes = std::numeric_limits<double>::quiet_NaN();
    notFinite.effectiveBits = std::numeric_limits<double>::infinity();
    const veltar::record::TemperatureFigures warm {256, 24.2, 24.25, 24.3};
    const veltar::record::TemperatureFigures warmer {256, 24.2, 24.26, 24.4};
    const struct
    {
        const char *what;
        veltar::record::NoiseFigures channel1;
        veltar::record::NoiseFigures channel2;
        veltar::record::TemperatureFigures temperature;
    } steps[] = {
        {"first figures", some, none, warm},
        {"the same again", some, none, warm},
        {"some move", moved, some, warmer},
        {"back", some, moved, warm},
        {"no readings", none, none, {}},
        {"not finite", notFinite, notFinite, warm},
        {"finite again", some, some, warm},
    };
    veltar::NoiseTable table;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        table.Show(step.channel1, step.channel2, step.temperature, 256);
        veltar::NoiseTable fresh;
        fresh.Show(step.channel1, step.channel2, step.temperature, 256);
        for (int line = 0; line < veltar::NoiseTable::Lines; ++line) {
            for (int channel = 1; channel <= 2; ++channel) {
                EXPECT_EQ(table.Cell(line, channel), fresh.Cell(line, channel))
                    << line << ", " << channel;
            }
        }
        EXPECT_EQ(table.TemperatureText(), fresh.TemperatureText());
    }
}

// A text taken while the window is closed (figures go on at every row) gets
// its room when the window is shown again, not cut to the room it had.
TEST(SteadyLabelBox, ATextTakenWhileHiddenGetsItsRoomWhenShown)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *steady = new QLabel(QStringLiteral("—"));
    auto *box = new SteadyLabelBox(steady);
    layout->addWidget(box);
    layout->addStretch(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    window.hide();
    steady->setText(QStringLiteral("0.312500 В"));
    Settle();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    EXPECT_GE(steady->width(), steady->sizeHint().width());
    EXPECT_EQ(steady->geometry(), box->rect());
}

std::vector<veltar::plot::LogLogSeries> Series(double scale)
{
    veltar::plot::LogLogSeries series {QStringLiteral("Канал 1"), Qt::blue, {}};
    for (int i = 0; i < 12; ++i)
        series.points.emplace_back(0.1 * (1 << i), 40.0 / (1 + i) * scale);
    return {series};
}

TEST(LogLogPlot, RepaintsOnlyWhenAPointMovesByAPixel)
{
    LogLogPlot plot(veltar::plot::LogLogView {
        QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"), QStringLiteral("мкВ")});
    plot.resize(320, 220);
    plot.SetSeries(Series(1));
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    Settle();
    EventCounter paints(plot, QEvent::Paint);

    plot.SetSeries(Series(1.00001)); // far under a pixel
    Settle();
    EXPECT_EQ(paints.Count(), 0);
    EXPECT_EQ(plot.Series()[0].points, Series(1.00001)[0].points) << "kept for a saved image";

    plot.SetSeries(Series(1.5));
    Settle();
    EXPECT_EQ(paints.Count(), 1);
    plot.SetView(plot.View());
    Settle();
    EXPECT_EQ(paints.Count(), 1);
    plot.SetView(veltar::plot::LogLogView {
        QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"), QStringLiteral("коды")});
    Settle();
    EXPECT_EQ(paints.Count(), 2);
}

// The regions of the paint events a widget receives while it is watched.
class PaintRegions final : public QObject
{
public:
    explicit PaintRegions(QWidget &watched)
        : watched_(watched)
    {
        watched_.installEventFilter(this);
    }
    ~PaintRegions() override { watched_.removeEventFilter(this); }
    PaintRegions(const PaintRegions &) = delete;
    PaintRegions &operator=(const PaintRegions &) = delete;

    std::vector<QRegion> regions;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &watched_ && event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        return false;
    }

private:
    QWidget &watched_;
};

// Points that move under the same decades repaint only around them (the
// rest of a growing run's figures stay on their pixels), and what is then
// on the screen is the chart painted afresh, pixel for pixel: a point moved,
// one more point, one fewer, the two series at once; other decades repaint
// everything.
TEST(LogLogPlot, RepaintsOnlyAroundThePointsThatMoved)
{
    LogLogPlot plot(veltar::plot::LogLogView {
        QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"), QStringLiteral("мкВ")});
    plot.resize(320, 220);
    std::vector<veltar::plot::LogLogSeries> shown = Series(1);
    shown.push_back(Series(0.5)[0]);
    shown[1].name = QStringLiteral("Канал 2");
    shown[1].color = Qt::red;
    plot.SetSeries(shown);
    plot.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plot));
    Settle();
    const int whole = plot.width() * plot.height();
    const struct
    {
        const char *what;
        std::function<void(std::vector<veltar::plot::LogLogSeries> &)> change;
        bool partial;
    } steps[] = {
        {"the last point moved", [](auto &series) { series[0].points.back().ry() *= 1.5; }, true},
        {"a point more", [](auto &series) { series[0].points.emplace_back(409.6, 3.5); }, true},
        {"a point fewer", [](auto &series) { series[1].points.pop_back(); }, true},
        {"both series",
            [](auto &series) {
                series[0].points[10].ry() *= 0.8;
                series[1].points[3].ry() *= 1.2;
            },
            true},
        {"a point not usable", [](auto &series) { series[0].points[5].ry() = -1; }, true},
        {"other decades", [](auto &series) { series[1].points[0].ry() = 5000; }, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change(shown);
        PaintRegions paints(plot);
        plot.SetSeries(shown);
        Settle();
        ASSERT_EQ(paints.regions.size(), 1U);
        const QRect painted = paints.regions[0].boundingRect();
        if (step.partial)
            EXPECT_LT(painted.width() * painted.height(), whole / 3)
                << painted.width() << " x " << painted.height();
        else
            EXPECT_EQ(painted, plot.rect());
        QImage fresh(plot.size() * plot.devicePixelRatio(), QImage::Format_RGB32);
        fresh.setDevicePixelRatio(plot.devicePixelRatio());
        QPainter painter(&fresh);
        painter.setFont(plot.font());
        veltar::plot::PaintLogLogChart(painter, QRectF(plot.rect()), shown, plot.View());
        painter.end();
        EXPECT_TRUE(OnScreen(plot) == fresh);
    }
}

// The plot keeps its titles and grid between pictures: each picture has the
// pixels of the whole chart painted afresh.
TEST(LogLogPlot, EachPictureHasThePixelsOfAFreshPainting)
{
    LogLogPlot plot(veltar::plot::LogLogView {
        QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"), QStringLiteral("мкВ")});
    plot.resize(320, 220);
    const auto expectFresh = [&plot] {
        const QImage shown = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage fresh(plot.size(), QImage::Format_RGB32);
        QPainter painter(&fresh);
        painter.setFont(plot.font());
        veltar::plot::PaintLogLogChart(painter, QRectF(fresh.rect()), plot.Series(), plot.View());
        painter.end();
        EXPECT_TRUE(shown == fresh);
    };
    const struct
    {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"no points", [] {}},
        {"points", [&plot] { plot.SetSeries(Series(1)); }},
        {"moved within the decades", [&plot] { plot.SetSeries(Series(1.5)); }},
        {"other decades", [&plot] { plot.SetSeries(Series(100)); }},
        {"another unit",
            [&plot] {
                plot.SetView(veltar::plot::LogLogView {QStringLiteral("Девиация Аллана"),
                    QStringLiteral("τ, с"), QStringLiteral("коды")});
            }},
        {"a resize", [&plot] { plot.resize(400, 260); }},
        {"none again", [&plot] { plot.SetSeries({}); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        expectFresh();
    }
}

// 2000 readings of one code and `fewer` of another five codes up: the small
// bar is `fewer` / 2000 of the tallest.
std::vector<std::int32_t> TwoCodes(int fewer)
{
    std::vector<std::int32_t> codes(2000, 100);
    codes.insert(codes.end(), static_cast<std::size_t>(fewer), 105);
    return codes;
}

// A histogram of channel 1 at the size the tests use, holding `codes`.
std::unique_ptr<CodeHistogram> HistogramOf(const std::vector<std::int32_t> &codes)
{
    auto histogram = std::make_unique<CodeHistogram>(QStringLiteral("Гистограмма кодов, канал 1"));
    histogram->resize(240, 134);
    histogram->SetCodes(codes);
    return histogram;
}

// What a histogram painted afresh shows for `codes`.
QImage FreshHistogram(const std::vector<std::int32_t> &codes)
{
    return HistogramOf(codes)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(CodeHistogram, RepaintsOnlyWhenItsBarsOrLabelsChangeTheirPixels)
{
    // 98 pixels for the tallest bar: 20 and 21 readings of 2000 both end
    // on the same pixel row (0.98 and 1.03 pixels high).
    ASSERT_TRUE(FreshHistogram(TwoCodes(20)) == FreshHistogram(TwoCodes(21)));
    ASSERT_FALSE(FreshHistogram(TwoCodes(20)) == FreshHistogram(TwoCodes(40)));

    const std::unique_ptr<CodeHistogram> shown = HistogramOf(TwoCodes(20));
    CodeHistogram &histogram = *shown;
    histogram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&histogram));
    Settle();
    EventCounter paints(histogram, QEvent::Paint);
    const struct
    {
        int fewer;
        int paints;
    } steps[] = {{21, 0}, {20, 0}, {40, 1}, {40, 1}, {0, 2}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.fewer);
        histogram.SetCodes(TwoCodes(step.fewer));
        Settle();
        EXPECT_EQ(paints.Count(), step.paints);
        EXPECT_EQ(histogram.Codes(), TwoCodes(step.fewer));
    }
}

// A histogram whose bars moved under the same labels repaints those bars
// alone: the screen then shows what a histogram painted afresh shows, the
// moved bar, the unmoved one and the labels.
TEST(CodeHistogram, ARepaintOfTheMovedBarsShowsTheWholePicture)
{
    const std::unique_ptr<CodeHistogram> shown = HistogramOf(TwoCodes(40));
    CodeHistogram &histogram = *shown;
    histogram.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&histogram));
    Settle();
    ASSERT_TRUE(OnScreen(histogram) == FreshHistogram(TwoCodes(40)));

    const struct
    {
        const char *what;
        std::vector<std::int32_t> codes;
    } steps[] = {
        {"the small bar grows", TwoCodes(900)},
        {"it becomes the tallest", TwoCodes(4000)},
        {"it shrinks again", TwoCodes(60)},
        {"another code between them (other labels)",
            [] {
                std::vector<std::int32_t> codes = TwoCodes(60);
                codes.insert(codes.end(), 300, 103);
                return codes;
            }()},
        {"a wider range (other bins)",
            [] {
                std::vector<std::int32_t> codes = TwoCodes(60);
                codes.insert(codes.end(), 30, 400);
                return codes;
            }()},
        {"none", {}},
        {"some again", TwoCodes(10)},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        histogram.SetCodes(step.codes);
        Settle();
        EXPECT_TRUE(OnScreen(histogram) == FreshHistogram(step.codes));
    }
}

// A histogram's bars and a plot's points that move repaint them alone, not
// the widgets behind them (both cover what they repaint), and the screen
// shows what painting them afresh shows.
TEST(CodeHistogram, MovedBarsAndPointsRepaintNothingBehindThem)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *histogram = new CodeHistogram(QStringLiteral("Гистограмма кодов, канал 1"));
    auto *plot = new LogLogPlot(veltar::plot::LogLogView {
        QStringLiteral("Девиация Аллана"), QStringLiteral("τ, с"), QStringLiteral("мкВ")});
    layout->addWidget(histogram);
    layout->addWidget(plot);
    window.resize(560, 220);
    histogram->SetCodes(TwoCodes(40));
    plot->SetSeries(Series(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    if (window.devicePixelRatioF() != std::round(window.devicePixelRatioF()))
        GTEST_SKIP() << "a fractional device pixel ratio: the plot is painted over its parent";
    EventCounter behind(window, QEvent::Paint);
    EventCounter histogramPaints(*histogram, QEvent::Paint);
    EventCounter plotPaints(*plot, QEvent::Paint);
    histogram->SetCodes(TwoCodes(900));
    plot->SetSeries(Series(1.5));
    Settle();
    EXPECT_EQ(histogramPaints.Count(), 1);
    EXPECT_EQ(plotPaints.Count(), 1);
    EXPECT_EQ(behind.Count(), 0);
    for (QWidget *each : std::initializer_list<QWidget *> {histogram, plot})
        EXPECT_TRUE(
            OnScreen(*each) == each->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// The description tells the count and the range of the codes shown,
// whatever codes came before.
TEST(CodeHistogram, DescribesTheCodesItShows)
{
    CodeHistogram histogram(QStringLiteral("Гистограмма кодов, канал 1"));
    const struct
    {
        std::vector<std::int32_t> codes;
        const char *description;
    } steps[] = {
        {{}, "нет отсчётов"},
        {{5, 7, 6}, "3 отсчётов, коды от 5 до 7"},
        {{6, 5, 7}, "3 отсчётов, коды от 5 до 7"}, // other codes, the same description
        {{5, 7, 6, 6}, "4 отсчётов, коды от 5 до 7"},
        {{-3, 7}, "2 отсчётов, коды от -3 до 7"},
        {{}, "нет отсчётов"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.description);
        histogram.SetCodes(step.codes);
        EXPECT_EQ(histogram.accessibleDescription(), QString::fromUtf8(step.description));
    }
}

} // namespace
