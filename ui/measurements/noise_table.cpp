/*
 * Lays out a grid of label names with two channel columns of figure cells and a temperature line
 * below. The figure texts live in a TextCells object shared with an accessible interface. Show
 * formats each channel's figures and the temperature, but skips any value whose bits match what is
 * already shown. It then repaints only the changed cells. When assistive technology is active,
 * each changed text is also announced.
 */
#include "noise_table.h"

#include "text_cell_item.h"
#include "text_cells.h"
#include "text_cells_accessible.h"

#include <QAccessible>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace veltar {

namespace {

// The figures' names, one a line, in the order ShowChannel fills them.
constexpr std::array<const char *, NoiseTable::Lines> LineNames {
    "Отсчётов (N)",
    "Среднее",
    "СКО шума σ",
    "СКО шума σ, коды",
    "Размах",
    "Размах, коды",
    "Эффективное разрешение",
    "Разрешение без шума",
    "Дрейф",
    "σ без дрейфа",
};

// The user's decimal separator, without group separators.
const QLocale &NumberLocale()
{
    // Built once, on first use, from the system locale as it is at that moment.
    static const QLocale locale = [] {
        QLocale system = QLocale::system();
        system.setNumberOptions(QLocale::OmitGroupSeparator);
        return system;
    }();
    return locale;
}

QString Number(double value, int decimals, const QString &unit = QString())
{
    // NaN and infinite figures show as a dash.
    if (!std::isfinite(value))
        return QStringLiteral("—");
    QString text = NumberLocale().toString(value, 'f', decimals);
    if (!unit.isEmpty())
        text += QChar(u' ') + unit;
    return text;
}

QString Signed(double value, int decimals, const QString &unit)
{
    const QString text = Number(value, decimals, unit);
    // Zero and positive finite values get a leading plus, for example "+0.125"; negatives keep
    // their minus, and a dash gets no sign.
    return std::isfinite(value) && value >= 0 ? QStringLiteral("+") + text : text;
}

// The same bits: the same text, also for figures that are not finite.
bool SameValue(double a, double b)
{
    // Comparing bits makes a NaN equal to a NaN with the same bits, where == would not. It also
    // tells 0.0 from -0.0, whose texts can differ.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

NoiseTable::NoiseTable(QWidget *parent)
    : QWidget(parent)
    , cells_(std::make_shared<TextCells>(*this))
{
    // Assistive technology asks for the table's interface through this.
    [[maybe_unused]] static const bool accessible = [] {
        // The factory is installed once per process, however many tables are made.
        QAccessible::installFactory(&NoiseTable::AccessibleFor);
        return true;
    }();
    setObjectName(QStringLiteral("NoiseTable"));
    setAccessibleName(QStringLiteral("Шумовые характеристики"));
    // The table fills its own background, so a new figure repaints the
    // table's cell alone and nothing behind it.
    setAutoFillBackground(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(1);
    for (int channel = 1; channel <= 2; ++channel) {
        // The headers take row 0, in columns 1 and 2.
        auto *header = new QLabel(QStringLiteral("Канал %1").arg(channel), this);
        header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(header, 0, channel);
    }
    for (int line = 0; line < Lines; ++line) {
        const QString name = QString::fromUtf8(LineNames[line]);
        grid->addWidget(new QLabel(name + QChar(u':'), this), line + 1, 0);
        for (int channel = 1; channel <= 2; ++channel) {
            grid->addItem(cells_->Add(QStringLiteral("%1, канал %2").arg(name).arg(channel),
                              QStringLiteral("—"), Qt::AlignRight),
                line + 1, channel);
        }
    }
    // The temperature cell is added last, as cell 2*Lines = 20, and spans all three columns.
    grid->addItem(
        cells_->Add(QStringLiteral("Температура"), QString(), Qt::AlignLeft), Lines + 1, 0, 1, 3);
    // A stretching empty row below keeps the lines packed at the top.
    grid->setRowStretch(Lines + 2, 1);
}

NoiseTable::~NoiseTable() = default;

QAccessibleInterface *NoiseTable::AccessibleFor(const QString &key, QObject *object)
{
    auto *table = qobject_cast<NoiseTable *>(object);
    // Only requests for this class's name get the interface; other keys go on to other factories.
    if (table == nullptr || key != QLatin1String(staticMetaObject.className()))
        return nullptr;
    return new TextCellsAccessible(table, table->cells_);
}

void NoiseTable::SetCell(int cell, const QString &text)
{
    // SetText reports whether the text changed, so only real changes are announced.
    if (cells_->SetText(cell, text) && announce_)
        TextCellsAccessible::TextChanged(*this, cell, text);
}

void NoiseTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the region asked for is painted.
    cells_->Paint(painter, event->region());
}

void NoiseTable::changeEvent(QEvent *event)
{
    // Font and style changes make the cells measure their text again.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        cells_->FontChanged();
    QWidget::changeEvent(event);
}

void NoiseTable::Show(const record::NoiseFigures &channel1, const record::NoiseFigures &channel2,
    const record::TemperatureFigures &temperature, std::size_t samples)
{
    // Checked once per Show, not once per cell.
    announce_ = QAccessible::isActive();
    ShowChannel(1, channel1, samples);
    ShowChannel(2, channel2, samples);
    ShowTemperature(temperature);
    // One repaint covers all the cells changed by this call.
    cells_->RepaintChanged();
}

void NoiseTable::ShowTemperature(const record::TemperatureFigures &t)
{
    // A temperature equal to the one shown skips formatting and leaves the cell alone.
    if (temperatureShown_ && temperatureShown_->count == t.count
        && SameValue(temperatureShown_->min, t.min) && SameValue(temperatureShown_->mean, t.mean)
        && SameValue(temperatureShown_->max, t.max))
        return;
    temperatureShown_ = t;
    QString text = QStringLiteral("Температура: нет отсчётов");
    if (t.count > 0) {
        text = QStringLiteral("Температура (N = %1): мин. %2, среднее %3, макс. %4")
                   .arg(t.count)
                   .arg(Number(t.min, 1, QStringLiteral("°C")),
                       Number(t.mean, 2, QStringLiteral("°C")),
                       Number(t.max, 1, QStringLiteral("°C")));
    }
    SetCell(TemperatureCell, text);
}

// A figure equal to the one its cell shows keeps its text: most of them stay
// the same from one row to the next, and formatting is most of their cost.
void NoiseTable::ShowChannel(int channel, const record::NoiseFigures &f, std::size_t samples)
{
    QString count = QString::number(f.count);
    // A count below the asked N shows both; for example, 40 of 100 gives "40 из 100".
    if (f.count < samples)
        count = QStringLiteral("%1 из %2").arg(f.count).arg(samples);
    if (f.fullScaleCount > 0)
        count += QStringLiteral(" (+%1 за шкалой)").arg(f.fullScaleCount);
    SetCell(CellOf(0, channel), count);
    const QString uv = QStringLiteral("мкВ");
    const QString bits = QStringLiteral("бит");
    const struct
    {
        double value;
        int decimals;
        QString unit;
        // Only the drift carries a sign.
        bool sign = false;
    } figures[Lines - 1] {
        // A set without readings has no mean ("—", as a figure that is not finite).
        {f.count == 0 ? std::numeric_limits<double>::quiet_NaN() : f.meanVolts, 6,
            QStringLiteral("В")},
        {f.sigmaMicrovolts, 3, uv},
        {f.sigmaCodes, 2, QString()},
        {f.peakToPeakMicrovolts, 3, uv},
        {f.peakToPeakCodes, 0, QString()},
        {f.effectiveBits, 2, bits},
        {f.noiseFreeBits, 2, bits},
        {f.driftMicrovoltsPerMinute, 3, QStringLiteral("мкВ/мин"), true},
        {f.sigmaDetrendedMicrovolts, 3, uv},
    };
    for (std::size_t line = 1; line < Lines; ++line) {
        const auto &figure = figures[line - 1];
        double &shown = shownValues_[line][static_cast<std::size_t>(channel - 1)];
        if (SameValue(shown, figure.value))
            continue;
        shown = figure.value;
        SetCell(CellOf(static_cast<int>(line), channel),
            figure.sign ? Signed(figure.value, figure.decimals, figure.unit)
                        : Number(figure.value, figure.decimals, figure.unit));
    }
}

QString NoiseTable::Cell(int line, int channel) const
{
    return cells_->Text(CellOf(line, channel));
}

QString NoiseTable::TemperatureText() const
{
    return cells_->Text(TemperatureCell);
}

} // namespace veltar
