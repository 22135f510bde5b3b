/*
 * Formats cursor readings into three word-wrapped, selectable plain-text labels. Show chooses the
 * lines from the pair's state: a hint when the pair is empty, each cursor's point with the active
 * one marked, and the delta line once both stand. Numbers use the system locale with fixed
 * decimals, and a missing value prints the same placeholder word.
 */
#include "cursor_readout.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cmath>

namespace veltar {

namespace {

QLabel *Line(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long lines wrap in the room there is instead of widening the window.
    label->setWordWrap(true);
    // The ignored horizontal policy lets the layout make the label narrower than its text, so the
    // word wrap takes effect.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QString Number(double value, int decimals)
{
    return QLocale::system().toString(value, 'f', decimals);
}

QString Signed(double value, int decimals)
{
    // Only non-negative values get an explicit plus sign; negative ones carry the locale's minus
    // from Number, and zero prints with a plus.
    return (value >= 0 ? QStringLiteral("+") : QString()) + Number(value, decimals);
}

QString ValueText(const std::optional<double> &value, int decimals, const QString &unit)
{
    return value ? Number(*value, decimals) + unit : QStringLiteral("нет");
}

QString DifferenceText(const std::optional<double> &value, int decimals, const QString &unit)
{
    return value ? Signed(*value, decimals) + unit : QStringLiteral("нет");
}

} // namespace

CursorReadout::CursorReadout(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CursorReadout"));
    setAccessibleName(QStringLiteral("Курсоры"));
    CursorAText = Line(QStringLiteral("CursorAText"), this);
    CursorBText = Line(QStringLiteral("CursorBText"), this);
    DeltaText = Line(QStringLiteral("DeltaText"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CursorAText);
    layout->addWidget(CursorBText);
    layout->addWidget(DeltaText);
}

QString CursorReadout::PointText(const QString &name, const std::optional<CursorPoint> &point)
{
    if (!point)
        return name + QStringLiteral(": не установлен");
    // The wall time comes from the row's UTC milliseconds and is shown in UTC to the millisecond,
    // while the seconds in brackets are the chart's axis value.
    const QString utc = QDateTime::fromMSecsSinceEpoch(point->utcMillis, QTimeZone::utc())
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Channel values get nine decimals in volts, and the temperature gets one decimal in degrees.
    return QStringLiteral("%1: %2 UTC (%3 с) · канал 1: %4 · канал 2: %5 · температура: %6")
        .arg(name, utc, Number(point->seconds, 3),
            ValueText(point->values[0], 9, QStringLiteral(" В")),
            ValueText(point->values[1], 9, QStringLiteral(" В")),
            ValueText(point->values[2], 1, QStringLiteral(" °C")));
}

QString CursorReadout::DeltaLine(const CursorDeltas &deltas)
{
    // The rate uses the absolute Δt, so 1/Δt is positive whichever cursor is earlier; Δt = −0.002
    // s gives 500 Hz. A zero Δt, with both cursors on one row, prints the placeholder.
    const double seconds = std::abs(deltas.seconds);
    const QString rate = seconds > 0
        ? QLocale::system().toString(1 / seconds, 'g', 6) + QStringLiteral(" Гц")
        : QStringLiteral("нет");
    // Voltage differences are shown in microvolts: 0.0000125 V becomes 12.5 and prints as +12.500
    // in the locale's form.
    const auto micro = [](const std::optional<double> &volts) {
        return volts ? std::optional<double>(*volts * 1e6) : std::nullopt;
    };
    return QStringLiteral(
        "B − A: Δt = %1 с · 1/Δt = %2 · ΔV канал 1 = %3 · ΔV канал 2 = %4 · Δ°C = %5")
        .arg(Signed(deltas.seconds, 3), rate,
            DifferenceText(micro(deltas.values[0]), 3, QStringLiteral(" мкВ")),
            DifferenceText(micro(deltas.values[1]), 3, QStringLiteral(" мкВ")),
            DifferenceText(deltas.values[2], 1, QString()));
}

void CursorReadout::Show(const CursorPair &pair, const CursorRows &rows)
{
    // With no cursor, the first line carries the usage hint and the other two lines are emptied.
    if (pair.Empty()) {
        CursorAText->setText(QStringLiteral("Курсоры: щелчок на графике ставит курсор A, "
                                            "второй щелчок — B, протяжка — оба; Esc убирает их."));
        CursorBText->clear();
        DeltaText->clear();
        return;
    }
    // The active cursor's name gets the marker prefix.
    const bool activeA = pair.Active() == CursorPair::Which::A;
    const std::optional<CursorPoint> a = PointAt(rows, pair.A());
    const std::optional<CursorPoint> b = PointAt(rows, pair.B());
    CursorAText->setText(PointText(activeA ? QStringLiteral("▸ A") : QStringLiteral("A"), a));
    CursorBText->setText(PointText(activeA ? QStringLiteral("B") : QStringLiteral("▸ B"), b));
    // When either point is missing, as with only A placed, the delta line asks for cursor B
    // instead.
    const std::optional<CursorDeltas> deltas = DeltasOf(a, b);
    DeltaText->setText(
        deltas ? DeltaLine(*deltas) : QStringLiteral("Между курсорами: поставьте курсор B"));
}

} // namespace veltar
