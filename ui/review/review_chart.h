#pragma once

#include "chart.h"
#include "chart_viewport.h"
#include "loaded_recording.h"

#include <QWidget>

namespace veltar {

// The chart of a recording read back from its file, drawn from its summary
// at any length. The wheel zooms the time axis at the pointer, dragging with
// the right button pans it, a double-click shows the whole recording; + and -
// and Home do the same from the keyboard.
class ReviewChart final : public QWidget
{
    Q_OBJECT

public:
    ReviewChart(const record::LoadedRecording &recording, QWidget *parent = nullptr);

    plot::ChartView View() const;
    void SetTitle(const QString &title);
    void SetShowTemperature(bool show);
    ChartViewport &Viewport() { return viewport_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF PlotArea() const;
    double Oldest() const;
    double Newest() const;

    const record::LoadedRecording &recording_;
    ChartViewport viewport_;
    QString title_;
    bool showTemperature_ = true;
    bool dragging_ = false;
    double lastDragX_ = 0;
};

} // namespace veltar
