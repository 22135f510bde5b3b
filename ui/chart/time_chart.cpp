#include "time_chart.h"

#include "chart_painter.h"
#include "chart_planner.h"
#include "followed_stretch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace veltar {

namespace {

// One notch of a mouse wheel (120 units) zooms in or out by this factor.
constexpr double ZoomPerNotch = 0.8;

} // namespace

TimeChart::TimeChart(
    std::unique_ptr<plot::ChartData> source, const Behaviour &behaviour, QWidget *parent)
    : QWidget(parent)
    , data_(std::move(source))
    , kept_(*data_)
    , behaviour_(behaviour)
{
    setAccessibleName(QStringLiteral("График"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TimeChart::~TimeChart() = default;

double TimeChart::Oldest() const
{
    const std::optional<plot::TimeSpan> extent = data_->Extent();
    return extent ? extent->from : 0;
}

double TimeChart::Newest() const
{
    const std::optional<plot::TimeSpan> extent = data_->Extent();
    return extent ? extent->to : 0;
}

plot::ChartView TimeChart::View() const
{
    plot::ChartView view = ViewportView();
    if (OnWholeColumns())
        PlaceOnColumns(view, plot::ChartPlotArea(QRectF(rect()), font(), view, this).width());
    return view;
}

// The stretch the viewport shows, before it is placed on whole columns.
plot::ChartView TimeChart::ViewportView() const
{
    plot::ChartView view;
    const ChartViewport::Range range = viewport_.Shown(Oldest(), Newest());
    view.from = range.from;
    view.to = range.to;
    view.showTemperature = showTemperature_;
    view.title = title_;
    return view;
}

bool TimeChart::OnWholeColumns() const
{
    return behaviour_.wholeColumns && viewport_.Following() && data_->Extent();
}

void TimeChart::PlaceOnColumns(plot::ChartView &view, double plotWidth) const
{
    const std::optional<FollowedStretch> stretch = WholeColumnStretch(
        Oldest(), Newest(), viewport_.Span(), plot::ChartColumns(plotWidth, devicePixelRatioF()));
    // Never narrower than the viewport shows (the narrowest stretch a
    // history of a few rows is given).
    const double width = view.to - view.from;
    if (stretch && stretch->to - stretch->from >= width - width * 1e-9) {
        view.from = stretch->from;
        view.to = stretch->to;
        view.columnSeconds = stretch->columnSeconds;
    }
}

void TimeChart::HoldShown()
{
    if (viewport_.Following()) {
        const plot::ChartView view = View();
        viewport_.Fix({view.from, view.to});
    }
}

void TimeChart::SetTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    prepared_.reset();
    // Rows come next and paint the title's band of the still part with
    // them (ScrollWithRows); otherwise the paint sees the new title and
    // paints everything.
    if (still_.isNull() || !isVisible() || titleBand_.isEmpty()) {
        update();
        return;
    }
    update(TitleSeen(titleRight_));
}

void TimeChart::SetShowTemperature(bool show)
{
    if (show == showTemperature_)
        return;
    showTemperature_ = show;
    prepared_.reset();
    update();
}

void TimeChart::SetSpan(double seconds)
{
    const bool was = viewport_.Following();
    viewport_.SetSpan(seconds);
    viewport_.Follow();
    Changed(was);
}

void TimeChart::Follow()
{
    const bool was = viewport_.Following();
    viewport_.Follow();
    Changed(was);
}

void TimeChart::Pause()
{
    const bool was = viewport_.Following();
    HoldShown();
    Changed(was);
}

void TimeChart::Changed(bool wasFollowing)
{
    prepared_.reset();
    update();
    if (wasFollowing != viewport_.Following())
        Q_EMIT FollowingChanged(viewport_.Following());
}

QSize TimeChart::sizeHint() const
{
    return behaviour_.sizeHint;
}

QSize TimeChart::minimumSizeHint() const
{
    return behaviour_.minimumSizeHint;
}

void TimeChart::RowsChanged()
{
    // A paused stretch shows the rows inside it and the one row on either
    // side: new rows after a row already past its end, and dropped rows
    // before a row still kept before its start, change nothing there.
    if (!viewport_.Following() && paintedNewest_ > paintedGrid_.to && Oldest() < paintedGrid_.from
        && View().to == paintedGrid_.to)
        return;
    if (!ScrollWithRows())
        update();
}

namespace {

// The columns the grid `now` moved on from `before` by, on the same lattice;
// none where it is another grid.
std::optional<int> ColumnsMoved(const plot::ColumnGrid &before, const plot::ColumnGrid &now)
{
    if (now == before)
        return 0;
    if (!(now.step > 0) || now.step != before.step || now.columns != before.columns
        || now.origin <= before.origin || now.origin - before.origin >= now.columns)
        return std::nullopt;
    return static_cast<int>(now.origin - before.origin);
}

// The pixels of a plot that move with the rows: clear of its left and right
// edges by two pixels, and from the top row of its frame to the bottom one.
// Between them lie the background, the grid lines and the line, and the
// frame's top and bottom, the same all along.
QRect Inside(const QRectF &plot)
{
    const int left = static_cast<int>(std::ceil(plot.left())) + 2;
    const int right = static_cast<int>(std::floor(plot.right())) - 2;
    const int top = static_cast<int>(std::floor(plot.top() - 0.5));
    const int bottom = static_cast<int>(std::ceil(plot.bottom() + 0.5));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

// While following on whole columns, the picture on screen moves with the
// rows: the inside of each panel is scrolled by the columns the stretch
// moved on, and only what scrolling cannot give is painted again (the
// columns the new rows changed, the frames' edges, the time labels). The
// same pixels as painting it all again, at a fraction of the cost.
bool TimeChart::ScrollWithRows()
{
    const qreal ratio = devicePixelRatioF();
    if (!behaviour_.wholeColumns || !viewport_.Following() || !isVisible() || ratio != 1.0
        || still_.isNull())
        return false;
    Picture next = PlanPicture();
    const plot::ChartScene &scene = next.scene;
    const std::optional<int> shift = ColumnsMoved(shownGrid_, scene.grid);
    const std::optional<StillBands> changed = ChangedBands(next.key);
    if (!shift || !changed)
        return false;
    for (const plot::PanelSetup &panel : scene.panels) {
        if (!scene.envelopes[static_cast<std::size_t>(panel.quantity)].HasData())
            return false;
    }
    for (const QObject *child : children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget != nullptr && widget->isVisible())
            return false; // it would move with the pixels under it
    }
    const KeptLines::Outcome lines = lines_.Update(scene, kept_, ratio);
    if (!lines.moved || lines.afresh != changed->panels)
        return false;
    if (*shift > 0) {
        ScrollPanels(scene, *shift);
        ScrollTimeLabels(scene, *shift, next.labelWidth);
    }
    for (const QRect &pixels : lines.repainted)
        update(pixels);
    if (changed->title || !changed->panels.empty())
        RepaintBands(next, *changed);
    shownGrid_ = scene.grid;
    prepared_ = std::move(next);
    return true;
}

// What differs between the still part painted and `key`, where it is only
// the title (the oldest row's time in it moves on with a full history) and
// the scales of some panels; none where anything else differs.
std::optional<TimeChart::StillBands> TimeChart::ChangedBands(const plot::StillKey &key) const
{
    if (!(key.area == stillKey_.area) || !(key.font == stillKey_.font)
        || !(key.timeFormat == stillKey_.timeFormat) || key.axes.size() != stillKey_.axes.size())
        return std::nullopt;
    StillBands changed;
    changed.title = key.title != stillKey_.title;
    for (std::size_t i = 0; i < key.axes.size(); ++i) {
        if (!(key.axes[i] == stillKey_.axes[i]))
            changed.panels.push_back(i);
    }
    return changed;
}

QRect TimeChart::TitleBand(const plot::ChartLayout &layout) const
{
    return plot::ChartPainter::TitleRows(layout, QRectF(rect())).toAlignedRect() & rect();
}

// The part of the title's band a title ending at `right` can change on
// screen: right of it the band is background, old title or new.
QRect TimeChart::TitleSeen(double right) const
{
    if (!(right > 0))
        return titleBand_;
    QRect seen = titleBand_;
    seen.setRight(std::min(seen.right(), static_cast<int>(std::ceil(right)) + 3));
    return seen;
}

// The title or a panel with a new scale: its band of the still part (the
// title; a panel's caption, value labels, grid and frame) is painted again,
// and the band on screen after it. The still part is painted whole under a
// clip, so the band has the pixels of a still part painted afresh.
void TimeChart::RepaintBands(const Picture &next, const StillBands &changed)
{
    std::vector<QRect> bands;
    if (changed.title)
        bands.push_back(TitleBand(next.scene.layout));
    const double line = plot::TextWidthsFor(next.key.font, this).lineHeight;
    for (const std::size_t i : changed.panels) {
        const QRectF rows
            = plot::ChartPainter::PanelRows(next.scene.layout.panels[i], QRectF(rect()), line);
        bands.push_back(rows.toAlignedRect() & rect());
    }
    const double titleBefore = titleRight_;
    PaintStill(next.view, next.scene, bands);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // A new title changes the band only as far as the longer title.
        const bool title = changed.title && i == 0;
        update(title ? TitleSeen(std::max(titleBefore, titleRight_)) : bands[i]);
    }
    stillKey_ = next.key;
}

TimeChart::Picture TimeChart::PlanPicture() const
{
    Picture next;
    next.view = ViewportView();
    // The planner holds the view: placed on columns, it plans the stretch placed.
    const plot::ChartPlanner planner(font(), this, QRectF(rect()), next.view);
    if (OnWholeColumns())
        PlaceOnColumns(next.view, planner.PlotArea().width());
    next.scene = planner.Plan(kept_);
    next.key = planner.KeyOf(next.scene);
    next.version = data_->Version();
    next.size = size();
    next.font = font();
    next.labelWidth = planner.TextWidths().timeLabel;
    return next;
}

void TimeChart::ScrollPanels(const plot::ChartScene &scene, int shift)
{
    for (const plot::PanelFrame &frame : scene.layout.panels) {
        // The strips either side: the frame's edges, and the columns
        // scrolled out of or into them.
        const QRect inside = Inside(frame.plot);
        const int left = static_cast<int>(std::floor(frame.plot.left())) - 2;
        const int right = static_cast<int>(std::ceil(frame.plot.right())) + 2;
        if (inside.width() > shift && inside.height() > 0)
            scroll(-shift, 0, inside);
        update(QRect(QPoint(left, inside.top()), QPoint(inside.left() - 1, inside.bottom())));
        update(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(right, inside.bottom())));
    }
}

// The time labels move with the grid too, apart from the ends of the row:
// there labels come and go with the ticks, and the value labels of the
// lowest panel reach down into it on the left.
void TimeChart::ScrollTimeLabels(const plot::ChartScene &scene, int shift, double labelWidth)
{
    const QRectF &labels = scene.layout.timeLabels;
    const QRectF &plot = scene.layout.panels.back().plot;
    const QRect row
        = QRectF(0, labels.top(), width(), labels.height()).toAlignedRect().adjusted(0, -1, 0, 1);
    const int left = static_cast<int>(std::ceil(plot.left() + labelWidth)) + 2;
    const int right = static_cast<int>(std::floor(plot.right() - labelWidth)) - shift - 2;
    if (right - left <= shift) {
        update(row);
        return;
    }
    scroll(-shift, 0, QRect(QPoint(left, row.top()), QPoint(right - 1, row.bottom())));
    update(QRect(QPoint(row.left(), row.top()), QPoint(left - 1, row.bottom())));
    update(QRect(QPoint(right, row.top()), QPoint(row.right(), row.bottom())));
}

// Paints as PaintChart does, keeping the still part, the envelopes and each
// panel's line from one picture to the next while they stay the same: the
// same pixels. A picture painted a second time unchanged (a cursor moving
// over the chart, a window uncovered) is kept whole from then on and only
// laid down again; a picture that changes at every paint (new rows) is not
// copied.
void TimeChart::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF area(rect());
    if (!(area.width() > 0) || !(area.height() > 0))
        return;
    const Picture picture = prepared_ && prepared_->version == data_->Version()
            && prepared_->size == size() && prepared_->font == font()
        ? std::move(*prepared_)
        : PlanPicture();
    prepared_.reset();
    const plot::ChartView &view = picture.view;
    const plot::ChartScene &scene = picture.scene;
    const plot::StillKey &key = picture.key;
    plot::ChartPainter chart(painter, area, view);
    const long long version = picture.version;
    bool same = scene.grid == paintedGrid_ && version == paintedVersion_;
    // A part painted for another picture than the one around it on screen
    // (rows that came without RowsChanged): the rest follows.
    const bool partial = event->region() != QRegion(rect());
    if (partial && !(scene.grid == shownGrid_ && key == stillKey_))
        update();
    shownGrid_ = scene.grid;
    if (still_.isNull() || still_.devicePixelRatio() != devicePixelRatioF()
        || !(key == stillKey_)) {
        PaintStill(view, scene);
        stillKey_ = key;
        same = false;
    }
    if (!same) {
        if (partial)
            chart.Expose(event->region());
        picture_ = QImage();
        plot::DrawImageExposed(painter, QRectF(rect()), still_, still_.rect(),
            partial ? &event->region() : nullptr, devicePixelRatioF());
        PaintMoving(chart, scene);
    } else {
        if (picture_.isNull())
            PaintPicture(view, scene);
        plot::DrawImageExposed(painter, QRectF(rect()), picture_, picture_.rect(),
            partial ? &event->region() : nullptr, devicePixelRatioF());
    }
    paintedGrid_ = scene.grid;
    paintedVersion_ = version;
    paintedNewest_ = Newest();
}

// The moving part, each panel's line from the kept layers where the
// device takes them.
void TimeChart::PaintMoving(plot::ChartPainter &chart, const plot::ChartScene &scene)
{
    QPainter &painter = chart.Painter();
    if (!plot::TraceLayer::Suits(painter)) {
        chart.PaintMoving(scene);
        return;
    }
    lines_.Update(scene, kept_, chart.Ratio());
    chart.PaintMoving(scene, lines_.Layers());
}

// The still part, whole or only within `bands` (the rest kept).
void TimeChart::PaintStill(
    const plot::ChartView &view, const plot::ChartScene &scene, const std::vector<QRect> &bands)
{
    // Painted over in full: the picture of the same size is used again
    // rather than memory the system must first hand out.
    const qreal ratio = devicePixelRatioF();
    if (bands.empty() && (still_.size() != size() * ratio || still_.devicePixelRatio() != ratio)) {
        still_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        still_.setDevicePixelRatio(ratio);
    }
    titleBand_ = TitleBand(scene.layout);
    QPainter painter(&still_);
    painter.setFont(font());
    plot::ChartPainter chart(painter, QRectF(rect()), view);
    if (bands.empty()) {
        chart.PaintStill(scene);
        titleRight_ = chart.TitleBox().isNull() ? -1 : chart.TitleBox().right();
        return;
    }
    for (const QRect &band : bands) {
        painter.save();
        painter.setClipRect(band);
        chart.Expose(QRegion(band));
        chart.PaintStill(scene);
        painter.restore();
    }
    if (!chart.TitleBox().isNull())
        titleRight_ = chart.TitleBox().right();
}

// The still part with the moving part over it.
void TimeChart::PaintPicture(const plot::ChartView &view, const plot::ChartScene &scene)
{
    picture_ = still_.copy();
    QPainter painter(&picture_);
    painter.setFont(font());
    plot::ChartPainter chart(painter, QRectF(rect()), view);
    PaintMoving(chart, scene);
}

QRectF TimeChart::PlotArea() const
{
    return plot::ChartPlotArea(QRectF(rect()), font(), View(), this);
}

void TimeChart::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    const QRectF plot = PlotArea();
    if (notches == 0 || !(plot.width() > 0)) {
        event->ignore();
        return;
    }
    const bool was = viewport_.Following();
    HoldShown();
    const double fraction = (event->position().x() - plot.left()) / plot.width();
    viewport_.ZoomAt(fraction, std::pow(ZoomPerNotch, notches), Oldest(), Newest());
    Changed(was);
    event->accept();
}

void TimeChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != behaviour_.panButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    lastDragX_ = event->position().x();
    setCursor(Qt::ClosedHandCursor);
}

void TimeChart::mouseMoveEvent(QMouseEvent *event)
{
    const QRectF plot = PlotArea();
    if (!dragging_ || !(plot.width() > 0)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double x = event->position().x();
    if (x == lastDragX_)
        return;
    const bool was = viewport_.Following();
    HoldShown();
    viewport_.Pan((x - lastDragX_) / plot.width(), Oldest(), Newest());
    lastDragX_ = x;
    Changed(was);
}

void TimeChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == behaviour_.panButton && dragging_) {
        dragging_ = false;
        unsetCursor();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TimeChart::keyPressEvent(QKeyEvent *event)
{
    const bool was = viewport_.Following();
    const int key = event->key();
    if (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus || key == Qt::Key_Left
        || key == Qt::Key_Right)
        HoldShown();
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        viewport_.ZoomAt(0.5, ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Minus:
        viewport_.ZoomAt(0.5, 1 / ZoomPerNotch, Oldest(), Newest());
        break;
    case Qt::Key_Left:
        viewport_.Pan(0.1, Oldest(), Newest());
        break;
    case Qt::Key_Right:
        viewport_.Pan(-0.1, Oldest(), Newest());
        break;
    case Qt::Key_End:
    case Qt::Key_Home:
        viewport_.Follow();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Changed(was);
    event->accept();
}

void TimeChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Follow();
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace veltar
