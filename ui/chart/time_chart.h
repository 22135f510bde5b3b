#pragma once

#include "chart.h"
#include "chart_data.h"
#include "chart_scene.h"
#include "chart_viewport.h"
#include "kept_envelopes.h"
#include "kept_lines.h"

#include <QImage>

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace veltar::plot {
class ChartPainter;
}

namespace veltar {

// A chart of readings on a time axis, as the history window and the review
// windows show it: the rows its data gives over the stretch of time the
// viewport gives. The wheel zooms the time axis at the pointer, dragging pans
// it, a double-click returns to following the newest rows (the whole of a
// recording); the keys + and -, the arrows and End (or Home) do the same from
// the keyboard.
class TimeChart : public QWidget
{
    Q_OBJECT

public:
    // What differs between the windows that show a chart.
    struct Behaviour
    {
        // The mouse button whose drag pans the time axis.
        Qt::MouseButton panButton = Qt::LeftButton;
        // While following, the stretch sits on whole pixel columns (see
        // WholeColumnStretch): the live chart, whose rows move on each tick.
        bool wholeColumns = false;
        QSize sizeHint {800, 420};
        QSize minimumSizeHint {240, 180};
    };

    TimeChart(std::unique_ptr<plot::ChartData> source, const Behaviour &behaviour,
        QWidget *parent = nullptr);
    ~TimeChart() override;

    ChartViewport &Viewport() { return viewport_; }
    const ChartViewport &Viewport() const { return viewport_; }
    // What is painted now: the stretch shown, the title, the temperature panel.
    plot::ChartView View() const;
    const plot::ChartData &Data() const { return *data_; }
    // The envelopes of the last picture, and what changed in them.
    const KeptEnvelopes &Envelopes() const { return kept_; }
    void SetTitle(const QString &title);
    void SetShowTemperature(bool show);

    // The span followed (0: everything); following again.
    void SetSpan(double seconds);
    void Follow();
    void Pause();
    // Rows were added to (or dropped from) the data: repaints when they
    // change what is shown, which a paused stretch they all miss does not.
    void RowsChanged();

    // Where the time axis runs: a pointer's x there is a time.
    QRectF PlotArea() const;
    // The first and the last row's time (0 without rows).
    double Oldest() const;
    double Newest() const;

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
    // A picture planned: what it shows and the rows and size it was planned for.
    struct Picture
    {
        plot::ChartView view;
        plot::ChartScene scene;
        plot::StillKey key;
        long long version = 0;
        QSize size;
        QFont font;
        double labelWidth = 0; // room for a time label
    };

    Picture PlanPicture() const;
    // Parts of the still part that changed on their own.
    struct StillBands
    {
        bool title = false;
        std::vector<std::size_t> panels; // whose scale changed
    };
    std::optional<StillBands> ChangedBands(const plot::StillKey &key) const;
    QRect TitleBand(const plot::ChartLayout &layout) const;
    QRect TitleSeen(double right) const;
    void RepaintBands(const Picture &next, const StillBands &changed);
    plot::ChartView ViewportView() const;
    bool OnWholeColumns() const;
    void PlaceOnColumns(plot::ChartView &view, double plotWidth) const;
    void Changed(bool wasFollowing);
    // Moves the picture on screen with new rows where that gives the
    // picture a repaint would; false where it cannot.
    bool ScrollWithRows();
    void ScrollPanels(const plot::ChartScene &scene, int shift);
    void ScrollTimeLabels(const plot::ChartScene &scene, int shift, double labelWidth);
    // Stops following at the stretch shown now.
    void HoldShown();
    void PaintStill(const plot::ChartView &view, const plot::ChartScene &scene,
        const std::vector<QRect> &bands = {});
    void PaintPicture(const plot::ChartView &view, const plot::ChartScene &scene);
    void PaintMoving(plot::ChartPainter &chart, const plot::ChartScene &scene);

    std::unique_ptr<plot::ChartData> data_;
    KeptEnvelopes kept_;
    KeptLines lines_;
    // The still part of the last picture (background, title, captions, value
    // labels, horizontal grid lines), painted again only when its key changes.
    QImage still_;
    plot::StillKey stillKey_;
    QRect titleBand_; // where the still part painted last has its title
    double titleRight_ = -1; // where its title's text ends; -1: not known
    // The whole last picture, once it was painted twice the same; laid down
    // again while its grid, its still part and the data's version stay.
    QImage picture_;
    // What the last picture showed: the stretch and the newest row then.
    plot::ColumnGrid paintedGrid_;
    // The grid of the picture on screen, painted or moved there.
    plot::ColumnGrid shownGrid_;
    // The picture the screen was moved to, to be painted where it must.
    std::optional<Picture> prepared_;
    long long paintedVersion_ = -1;
    double paintedNewest_ = 0;
    Behaviour behaviour_;
    ChartViewport viewport_;
    QString title_;
    bool showTemperature_ = true;
    bool dragging_ = false;
    double lastDragX_ = 0;
};

} // namespace veltar
