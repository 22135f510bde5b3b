#pragma once

#include "log_log_chart.h"

#include <QFont>
#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

namespace veltar {

// A widget showing a few series on logarithmic axes, painted by plot's
// log-log chart from the series it was given last, so that a repaint costs
// the same whatever produced them and the screen shows what a saved image
// holds.
class LogLogPlot final : public QWidget
{
    Q_OBJECT

public:
    explicit LogLogPlot(plot::LogLogView view, QWidget *parent = nullptr);

    void SetSeries(std::vector<plot::LogLogSeries> series);
    // The titles, e.g. another unit on the value axis.
    void SetView(plot::LogLogView view);
    const std::vector<plot::LogLogSeries> &Series() const { return series_; }
    const plot::LogLogView &View() const { return view_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Repaints unless the series fall on the pixels shown.
    void UpdateIfMoved();
    // Opaque while its pictures cover it whole; true when that changed.
    bool UpdateOpaque();

    plot::LogLogView view_;
    std::vector<plot::LogLogSeries> series_;
    // What the last picture (or the one asked for) shows.
    std::optional<plot::LogLogKey> shown_;
    // What the still part of the chart follows from, and that part as painted.
    struct StillKey
    {
        QSize size;
        qreal ratio = 1;
        QFont font;
        QString title;
        QString xTitle;
        QString yTitle;
        plot::DecadeSpan x;
        plot::DecadeSpan y;
        bool any = false;

        bool operator==(const StillKey &) const = default;
    };
    StillKey stillKey_;
    QImage still_;
};

} // namespace veltar
