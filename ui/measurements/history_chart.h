#pragma once

#include "chart.h"
#include "chart_viewport.h"

#include <QWidget>

#include <functional>

namespace veltar {

class RowRing;

// The live chart of the history window: the kept rows over the stretch of
// time the viewport gives. The wheel zooms the time axis at the pointer,
// dragging pans it (with either button; the window's cursors take the left), a double-click returns
// to following the newest rows; the keys + and -, the arrows and End do the same from the keyboard.
class HistoryChart final : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryChart(const RowRing &rows, QWidget *parent = nullptr);

    ChartViewport &Viewport() { return viewport_; }
    const ChartViewport &Viewport() const { return viewport_; }
    // What is painted now: the stretch shown, the title, the temperature panel.
    plot::ChartView View() const;
    void SetTitle(const QString &title);
    void SetShowTemperature(bool show);

    // The span followed (0: everything); following again.
    void SetSpan(double seconds);
    void Follow();
    void Pause();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Following started or stopped (by the wheel, a drag, a double-click).
    void FollowingChanged(bool following);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Changed(bool wasFollowing);
    QRectF PlotArea() const;
    double Oldest() const;
    double Newest() const;

    const RowRing &rows_;
    ChartViewport viewport_;
    QString title_;
    bool showTemperature_ = true;
    bool dragging_ = false;
    double lastDragX_ = 0;
};

} // namespace veltar
