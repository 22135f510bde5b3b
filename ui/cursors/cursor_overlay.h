#pragma once

#include <QWidget>

#include <optional>

namespace veltar {

class CursorAxis;
class CursorPair;

// The cursors drawn over a chart: a transparent child of the chart widget,
// always its size, that lets every mouse event through to the chart. Each
// standing cursor is a vertical line over the plots with its letter on top
// (the active one solid, the other dashed), the stretch between them lightly
// shaded. Only the strips that change are repainted; without a cursor it is
// hidden, so the chart's repaints do not repaint it.
class CursorOverlay final : public QWidget
{
    Q_OBJECT

public:
    CursorOverlay(QWidget &chart, const CursorAxis &axis, const CursorPair &pair);

    // The cursors moved: repaints where they were and where they are, and
    // shows or hides the overlay as cursors come and go.
    void CursorsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The strip the cursors and the shade between them cover now; empty
    // without a cursor in view.
    QRect Covered() const;
    std::optional<double> XOf(const std::optional<double> &seconds) const;

    const CursorAxis &axis_;
    const CursorPair &pair_;
    QRect painted_;
};

} // namespace veltar
