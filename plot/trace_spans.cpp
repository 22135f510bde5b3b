/*
 * Builds the span form of a line. MakeTraceSpans hands each used column, in increasing order, to
 * SpanBuilder::Take. For a column in view, Take records a span from max to min. If the line joins
 * the previous column's neighbour, both spans are widened to meet halfway; otherwise the link is
 * recorded as a join line. EndRun turns a one-column run whose span is a single point into a dot.
 * IsDense decides whether this form is used at all, and SpanRects turns the spans into rectangles
 * to fill.
 */
#include "trace_spans.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace veltar::plot {

void ColumnSpan::Include(double y)
{
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

namespace {

class SpanBuilder
{
public:
    SpanBuilder(const ColumnGrid &grid, const QRectF &plot, const ValueAxis &axis)
        : grid_(grid)
        , plot_(plot)
        , axis_(axis)
        , columnWidth_(plot.width() / grid.columns)
    { }

    // Needs columns in increasing order: the join logic compares the column with previousColumn_
    // and relies on the previous span being the one before last.
    void Take(int column, const ColumnEnvelope &cell)
    {
        const bool edge = column < 0 || column >= grid_.columns;
        const double x = edge
            ? plot_.left() + (cell.firstTime - grid_.from) / (grid_.to - grid_.from) * plot_.width()
            : plot_.left() + (column + 0.5) * columnWidth_;
        // The first used column taken always starts a run, even when its cell says it is joined,
        // because there is nothing to join it to.
        const bool joined = cell.joined && hasPrevious_;
        if (!joined)
            EndRun();
        if (!edge)
            spans_.push_back({column, Y(cell.max), Y(cell.min)});
        if (joined) {
            const double firstY = Y(cell.first);
            // Spans meet only for true neighbours in view. previousColumn_ >= 0 excludes the -1
            // edge column, whose link becomes a join. Example: previous last y 10 and this first y
            // 14 give middle 12; the previous span's bottom reaches at least 12 and this span's
            // top at most 12.
            if (!edge && previousColumn_ >= 0 && previousColumn_ == column - 1) {
                const double middle = (previousLastY_ + firstY) / 2;
                spans_[spans_.size() - 2].Include(middle);
                spans_.back().Include(middle);
            } else {
                result_.joins.append(QLineF(previousX_, previousLastY_, x, firstY));
            }
        }
        ++runColumns_;
        hasPrevious_ = true;
        previousColumn_ = column;
        previousX_ = x;
        previousLastY_ = Y(cell.last);
    }

    TraceSpans Finish()
    {
        EndRun();
        result_.spans = std::move(spans_);
        return std::move(result_);
    }

private:
    double Y(double value) const { return axis_.YOf(value, plot_.top(), plot_.bottom()); }

    // A run of one column in view whose samples meet in one point is a
    // sample alone: a dot instead of a span.
    void EndRun()
    {
        // runStart_ + 1 means exactly one span was pushed in this run. A run made only of an edge
        // column pushes none and never becomes a dot.
        if (runColumns_ == 1 && spans_.size() == runStart_ + 1) {
            const ColumnSpan &span = spans_.back();
            const double x = plot_.left() + (span.column + 0.5) * columnWidth_;
            if (QPointF(x, span.top) == QPointF(x, span.bottom)) {
                result_.dots.append(QPointF(x, span.top));
                spans_.pop_back();
            }
        }
        runColumns_ = 0;
        runStart_ = spans_.size();
    }

    const ColumnGrid &grid_;
    const QRectF &plot_;
    const ValueAxis &axis_;
    double columnWidth_;
    std::vector<ColumnSpan> spans_;
    TraceSpans result_;
    bool hasPrevious_ = false;
    int previousColumn_ = 0;
    double previousX_ = 0;
    double previousLastY_ = 0;
    int runColumns_ = 0;
    std::size_t runStart_ = 0;
};

} // namespace

// Counts only columns 0 to columns - 1, not the edge columns. A column counts as several when
// lastTime > firstTime. Example: 10 used and 5 several gives 10 >= 10, so the line is dense. With
// no used column the result is false.
bool IsDense(const Envelope &envelope, const ColumnGrid &grid)
{
    int used = 0;
    int several = 0;
    for (int column = 0; column < grid.columns; ++column) {
        const ColumnEnvelope &cell = envelope.At(column);
        used += cell.used ? 1 : 0;
        several += cell.used && cell.lastTime > cell.firstTime ? 1 : 0;
    }
    return used > 0 && 2 * several >= used;
}

TraceSpans MakeTraceSpans(const Envelope &envelope, const ColumnGrid &grid, const QRectF &plot,
    const ValueAxis &axis, int first, int last)
{
    SpanBuilder builder(grid, plot, axis);
    for (int column = std::max(first, -1); column <= std::min(last, grid.columns); ++column) {
        const ColumnEnvelope &cell = envelope.At(column);
        if (cell.used)
            builder.Take(column, cell);
    }
    return builder.Finish();
}

// Example: width 1, top 5 and bottom 8 give a rectangle at y 4.5 of height 4. A span that is a
// single point becomes a square one column wide.
QVector<QRectF> SpanRects(
    const std::vector<ColumnSpan> &spans, const ColumnGrid &grid, const QRectF &plot)
{
    const double width = plot.width() / grid.columns;
    QVector<QRectF> rects;
    rects.reserve(static_cast<qsizetype>(spans.size()));
    for (const ColumnSpan &span : spans) {
        rects.append(QRectF(plot.left() + span.column * width, span.top - width / 2, width,
            span.bottom - span.top + width));
    }
    return rects;
}

} // namespace veltar::plot
