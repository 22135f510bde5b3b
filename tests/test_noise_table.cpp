// The noise table paints its figures itself: what labels in a grid would
// show, pixel for pixel, a repaint of only the cells whose text changed, a
// layout only when a text needs more room, and to assistive technology the
// cells as the labels they look like.
#include "event_counter.h"
#include "noise_table.h"
#include "on_screen.h"
#include "sample_noise_figures.h"
#include "steady_label_box.h"
#include "text_cell_item.h"
#include "text_cells.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using veltar::NoiseTable;
using veltar::testing::OnScreen;

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

// Fewer readings than asked for, some of them at full scale.
veltar::record::NoiseFigures SomeFigures()
{
    veltar::record::NoiseFigures f = veltar::testing::SampleNoiseFigures();
    f.count = 200;
    f.fullScaleCount = 3;
    return f;
}

const veltar::record::TemperatureFigures Warm {256, 24.2, 24.25, 24.3};

// The names and headers of a table: its own labels, in the order made.
std::vector<QString> LabelTexts(const NoiseTable &table)
{
    std::vector<QString> texts;
    for (const QLabel *label : table.findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        texts.push_back(label->text());
    return texts;
}

QImage Grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the table shows, as labels in a grid show it: the headers and names,
// each figure a right-aligned plain-text label in a box that keeps its
// room (its first text a dash), the temperature below across the width.
// Given the table's texts one after another, it keeps the room they had.
class AsLabels
{
public:
    explicit AsLabels(const NoiseTable &table)
    {
        auto *grid = new QGridLayout(&widget_);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(1);
        const std::vector<QString> texts = LabelTexts(table);
        for (int channel = 1; channel <= 2; ++channel) {
            auto *header = new QLabel(texts[static_cast<std::size_t>(channel - 1)]);
            header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(header, 0, channel);
        }
        for (int line = 0; line < NoiseTable::Lines; ++line) {
            grid->addWidget(new QLabel(texts[static_cast<std::size_t>(line + 2)]), line + 1, 0);
            for (int channel = 1; channel <= 2; ++channel) {
                auto *cell = new QLabel(QStringLiteral("—"));
                cell->setTextFormat(Qt::PlainText);
                cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->addWidget(new veltar::SteadyLabelBox(cell), line + 1, channel);
                cells_.push_back(cell);
            }
        }
        temperature_ = new QLabel;
        temperature_->setTextFormat(Qt::PlainText);
        grid->addWidget(new veltar::SteadyLabelBox(temperature_), NoiseTable::Lines + 1, 0, 1, 3);
        grid->setRowStretch(NoiseTable::Lines + 2, 1);
        Take(table);
    }

    // The table's texts, font and state now.
    void Take(const NoiseTable &table)
    {
        for (int line = 0; line < NoiseTable::Lines; ++line) {
            for (int channel = 1; channel <= 2; ++channel)
                cells_[static_cast<std::size_t>(line * 2 + channel - 1)]->setText(
                    table.Cell(line, channel));
        }
        temperature_->setText(table.TemperatureText());
        widget_.setFont(table.font());
        widget_.setEnabled(table.isEnabled());
    }

    QSize SizeHint() const { return widget_.sizeHint(); }

    // The labels at `size`, as a fresh paint shows them.
    QImage Image(QSize size)
    {
        widget_.resize(size);
        widget_.show();
        if (!QTest::qWaitForWindowExposed(&widget_))
            return {};
        Settle();
        return Grabbed(widget_);
    }

private:
    QWidget widget_;
    std::vector<QLabel *> cells_;
    QLabel *temperature_ = nullptr;
};

// A cell's place in the table, as assistive technology is told it.
QRect CellRect(NoiseTable &table, const QString &name)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&table);
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (child->role() == QAccessible::StaticText && child->text(QAccessible::Name) == name)
            return QRect(table.mapFromGlobal(child->rect().topLeft()), child->rect().size());
    }
    return {};
}

// The regions of the paint events a widget receives while it watches it.
class PaintRecorder final : public QObject
{
public:
    explicit PaintRecorder(QWidget &watched)
        : watched_(watched)
    {
        watched_.installEventFilter(this);
    }
    ~PaintRecorder() override { watched_.removeEventFilter(this); }
    PaintRecorder(const PaintRecorder &) = delete;
    PaintRecorder &operator=(const PaintRecorder &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &watched_ && event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent *>(event)->region());
        return false;
    }

    std::vector<QRegion> regions;

private:
    QWidget &watched_;
};

// The same texts look as they look in labels: enabled (the table paints
// the glyphs), disabled (the style paints the greyed text), and in a larger
// font set after the first figures, whose room the cells ask for anew. After
// each new set of figures (digits that change, a sign, figures that are not
// finite, a count that shortens, a set without readings) the screen shows
// what labels given the same texts show, laid out alike.
TEST(NoiseTable, LooksAsLabelsInAGridLook)
{
    veltar::record::NoiseFigures moved = SomeFigures();
    moved.count = 256;
    moved.fullScaleCount = 0;
    moved.meanVolts = 1.234568;
    moved.sigmaCodes = 3.5;
    moved.driftMicrovoltsPerMinute = 0.5;
    veltar::record::NoiseFigures notFinite = moved;
    notFinite.sigmaMicrovolts = std::numeric_limits<double>::quiet_NaN();
    notFinite.driftMicrovoltsPerMinute = std::numeric_limits<double>::infinity();
    const struct
    {
        veltar::record::NoiseFigures channel1;
        veltar::record::NoiseFigures channel2;
        veltar::record::TemperatureFigures temperature;
    } steps[] = {
        {SomeFigures(), moved, Warm},
        {moved, SomeFigures(), {256, 24.3, 24.35, 24.4}},
        {notFinite, moved, {256, 9.5, 9.75, 10.0}},
        {veltar::record::NoiseFigures {}, notFinite, {}},
        {SomeFigures(), SomeFigures(), Warm},
    };
    enum class Variant { Plain, Disabled, LargerFont };
    for (const Variant variant : {Variant::Plain, Variant::Disabled, Variant::LargerFont}) {
        SCOPED_TRACE(static_cast<int>(variant));
        NoiseTable table;
        table.Show(steps[0].channel1, steps[0].channel2, steps[0].temperature, 256);
        table.setEnabled(variant != Variant::Disabled);
        if (variant == Variant::LargerFont) {
            QFont larger = table.font();
            larger.setPointSizeF(larger.pointSizeF() * 1.5);
            table.setFont(larger);
        }
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        Settle();
        AsLabels labels(table);
        ASSERT_EQ(table.sizeHint(), labels.SizeHint());
        EXPECT_TRUE(Grabbed(table) == labels.Image(table.size()));
        for (std::size_t i = 1; i < std::size(steps); ++i) {
            SCOPED_TRACE(i);
            table.Show(steps[i].channel1, steps[i].channel2, steps[i].temperature, 256);
            Settle();
            labels.Take(table);
            EXPECT_EQ(table.sizeHint(), labels.SizeHint());
            EXPECT_TRUE(OnScreen(table) == labels.Image(table.size()));
        }
    }
}

// A figure that changes repaints its cell alone, in one paint of the table,
// and none of the labels; figures that did not change repaint nothing.
TEST(NoiseTable, RepaintsOnlyTheCellsThatChanged)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new NoiseTable;
    layout->addWidget(table);
    table->Show(SomeFigures(), SomeFigures(), Warm, 256);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    const QRect mean1 = CellRect(*table, QStringLiteral("Среднее, канал 1"));
    const QRect sigma2 = CellRect(*table, QStringLiteral("СКО шума σ, канал 2"));
    ASSERT_FALSE(mean1.isEmpty());
    ASSERT_FALSE(sigma2.isEmpty());
    PaintRecorder paints(*table);
    EventCounter windowPaints(window, QEvent::Paint);
    std::vector<std::unique_ptr<EventCounter>> labelPaints;
    for (QLabel *label : table->findChildren<QLabel *>())
        labelPaints.push_back(std::make_unique<EventCounter>(*label, QEvent::Paint));

    veltar::record::NoiseFigures moved1 = SomeFigures();
    moved1.meanVolts = 1.234568;
    veltar::record::NoiseFigures moved2 = SomeFigures();
    moved2.sigmaMicrovolts = 0.9;
    table->Show(moved1, moved2, Warm, 256);
    Settle();
    ASSERT_EQ(paints.regions.size(), 1U);
    // The digits that changed, in both cells and nowhere else.
    const QRegion painted = paints.regions[0];
    EXPECT_TRUE((painted - QRegion(mean1) - QRegion(sigma2)).isEmpty());
    EXPECT_TRUE(painted.intersects(mean1));
    EXPECT_TRUE(painted.intersects(sigma2));
    EXPECT_LT((painted & mean1).boundingRect().width(), mean1.width() / 2);
    EXPECT_EQ(windowPaints.Count(), 0);
    for (const auto &counter : labelPaints)
        EXPECT_EQ(counter->Count(), 0);

    table->Show(moved1, moved2, Warm, 256);
    Settle();
    EXPECT_EQ(paints.regions.size(), 1U);
}

// A text wider than any its column showed widens the column and lays the
// window out once; a shorter one keeps the room and lays nothing out; a
// wider text taken while the window is hidden has its room when shown.
TEST(NoiseTable, AWiderTextGrowsItsColumnOnceAndAShorterOneKeepsIt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new NoiseTable;
    layout->addWidget(table);
    layout->addStretch(1);
    table->Show(SomeFigures(), SomeFigures(), Warm, 256);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    const QString mean = QStringLiteral("Среднее, канал 1");
    const QRect before = CellRect(*table, mean);
    EventCounter layouts(window, QEvent::LayoutRequest);

    veltar::record::NoiseFigures wider = SomeFigures();
    wider.meanVolts = -1e25;
    table->Show(wider, SomeFigures(), Warm, 256);
    Settle();
    EXPECT_EQ(layouts.Count(), 1);
    const QRect grown = CellRect(*table, mean);
    EXPECT_GT(grown.width(), before.width());
    EXPECT_GE(grown.width(), table->fontMetrics().horizontalAdvance(table->Cell(1, 1)));
    EXPECT_EQ(CellRect(*table, QStringLiteral("Размах, канал 1")).width(), grown.width());
    EXPECT_TRUE(OnScreen(*table) == AsLabels(*table).Image(table->size()));

    table->Show(SomeFigures(), SomeFigures(), Warm, 256);
    Settle();
    EXPECT_EQ(layouts.Count(), 1);
    EXPECT_EQ(CellRect(*table, mean), grown);

    window.hide();
    wider.meanVolts = -1e30;
    table->Show(wider, SomeFigures(), Warm, 256);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();
    EXPECT_GE(
        CellRect(*table, mean).width(), table->fontMetrics().horizontalAdvance(table->Cell(1, 1)));
}

// Each figure is static text named as its label was ("Среднее, канал 1"),
// its value the text shown, among the names and headers in reading order.
TEST(NoiseTable, CellsAreStaticTextToAssistiveTechnology)
{
    NoiseTable table;
    table.Show(SomeFigures(), SomeFigures(), Warm, 256);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    Settle();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&table);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Шумовые характеристики"));

    std::vector<QString> expectedNames;
    const std::vector<QString> labels = LabelTexts(table);
    for (int line = 0; line < NoiseTable::Lines; ++line) {
        QString name = labels[static_cast<std::size_t>(line + 2)];
        name.chop(1); // the colon
        for (int channel = 1; channel <= 2; ++channel)
            expectedNames.push_back(QStringLiteral("%1, канал %2").arg(name).arg(channel));
    }
    expectedNames.push_back(QStringLiteral("Температура"));

    std::vector<QString> names;
    std::vector<QString> values;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(iface->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), iface);
        if (child->object() != nullptr)
            continue; // a name or a header, a label of its own
        EXPECT_EQ(child->role(), QAccessible::StaticText);
        EXPECT_TRUE(table.rect().contains(
            QRect(table.mapFromGlobal(child->rect().topLeft()), child->rect().size())));
        EXPECT_EQ(iface->childAt(child->rect().center().x(), child->rect().center().y()), child);
        names.push_back(child->text(QAccessible::Name));
        values.push_back(child->text(QAccessible::Value));
    }
    EXPECT_EQ(names, expectedNames);
    std::vector<QString> shown;
    for (int line = 0; line < NoiseTable::Lines; ++line) {
        for (int channel = 1; channel <= 2; ++channel)
            shown.push_back(table.Cell(line, channel));
    }
    shown.push_back(table.TemperatureText());
    EXPECT_EQ(values, shown);
}

// One painted cell in a grid, with room around it, as a widget with text
// cells has it.
class OneCell final : public QWidget
{
public:
    OneCell(const QString &first, Qt::Alignment horizontal)
    {
        auto *grid = new QGridLayout(this);
        grid->addItem(cells.Add(QStringLiteral("cell"), first, horizontal), 0, 0);
        grid->setColumnStretch(1, 1);
        setAutoFillBackground(true);
    }

    veltar::TextCells cells {*this};

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        cells.Paint(painter, event->region());
    }
};

// The same as a label in a box that keeps its room.
std::unique_ptr<QWidget> OneLabel(const QString &first, Qt::Alignment horizontal, QLabel *&label)
{
    auto widget = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(widget.get());
    label = new QLabel(first);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(horizontal | Qt::AlignVCenter);
    grid->addWidget(new veltar::SteadyLabelBox(label), 0, 0);
    grid->setColumnStretch(1, 1);
    return widget;
}

// A cell paints and asks for room as a label does, from the kept glyphs
// where it can and through the style where it cannot (two lines, another
// script), for either alignment.
TEST(TextCells, PaintAndAskForRoomAsALabelDoes)
{
    const struct
    {
        const char *text;
        bool glyphs;
    } texts[] = {
        {"-0.312500 В", true},
        {"200 из 256 (+3 за шкалой)", true},
        {"Температура (N = 256): мин. 24.2 °C, среднее 24.25 °C, макс. 24.3 °C", true},
        {"", true},
        {"две\nстроки", false},
        {"שלום 12", false},
    };
    for (const Qt::Alignment horizontal : {Qt::AlignRight, Qt::AlignLeft}) {
        for (const auto &each : texts) {
            SCOPED_TRACE(each.text);
            const QString text = QString::fromUtf8(each.text);
            OneCell cells(QStringLiteral("—"), horizontal);
            QLabel *label = nullptr;
            std::unique_ptr<QWidget> labels = OneLabel(QStringLiteral("—"), horizontal, label);
            cells.show();
            labels->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&cells));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(labels.get()));
            Settle();
            const int fallbacks = cells.cells.Fallbacks();
            cells.cells.SetText(0, text);
            cells.cells.RepaintChanged();
            label->setText(text);
            Settle();
            ASSERT_EQ(cells.sizeHint(), labels->sizeHint());
            cells.resize(cells.sizeHint());
            labels->resize(cells.size());
            Settle();
            EXPECT_TRUE(OnScreen(cells) == OnScreen(*labels));
            EXPECT_EQ(cells.cells.Fallbacks() == fallbacks, each.glyphs);
        }
    }
}

// Texts no wider by their characters' advances than the widest measured
// are not measured again; a wider one is, and asks for its room.
TEST(TextCells, MeasuresOnlyATextThatMayBeWider)
{
    OneCell cells(QStringLiteral("12.345 мкВ"), Qt::AlignRight);
    const int measured = cells.cells.Measured();
    const QSize room = cells.sizeHint();
    for (const char *text : {"98.765 мкВ", "0.001 мкВ", "—", "", "12.345 мкВ"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(cells.cells.SetText(0, QString::fromUtf8(text)));
        EXPECT_EQ(cells.cells.Measured(), measured);
        EXPECT_EQ(cells.sizeHint(), room);
    }
    EXPECT_FALSE(cells.cells.SetText(0, QStringLiteral("12.345 мкВ")));
    EXPECT_TRUE(cells.cells.SetText(0, QStringLiteral("123.456 мкВ")));
    EXPECT_EQ(cells.cells.Measured(), measured + 1);
    EXPECT_GT(cells.sizeHint().width(), room.width());
}

} // namespace
