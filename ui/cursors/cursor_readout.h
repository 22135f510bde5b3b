#pragma once

#include "cursor_readings.h"

#include <QWidget>

class QLabel;

namespace veltar {

// The cursors in words, under the chart: each cursor's time and the reading
// of each panel there, then, when both stand, Δt, 1/Δt, ΔV of each channel
// and Δ°C (B less A). Without cursors, a line on how to place them.
class CursorReadout final : public QWidget
{
    Q_OBJECT

public:
    explicit CursorReadout(QWidget *parent = nullptr);

    void Show(const CursorPair &pair, const CursorRows &rows);

    // The lines, named as their objectName.
    QLabel *CursorAText = nullptr;
    QLabel *CursorBText = nullptr;
    QLabel *DeltaText = nullptr;

private:
    static QString PointText(const QString &name, const std::optional<CursorPoint> &point);
    static QString DeltaLine(const CursorDeltas &deltas);
};

} // namespace veltar
