#pragma once

#include "chart.h"
#include "cursor_axis.h"
#include "cursor_pair.h"
#include "cursor_rows.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veltar {

class CursorInput;
class CursorOverlay;

// Cursors A and B on a chart widget: their pair, the input that places them
// and the overlay that draws them. The chart is reached through a narrow
// interface only: its widget (for events, size and font) and what it shows
// now (its view); the rows through CursorRows.
class ChartCursors final : public QObject
{
    Q_OBJECT

public:
    // `parent` must outlive the chart (the chart's window), so that the
    // chart's event filter and overlay go before the pair they read.
    ChartCursors(QWidget &chart, std::function<plot::ChartView()> view,
        std::unique_ptr<CursorRows> rows, QObject *parent);
    ~ChartCursors() override;

    const CursorPair &Pair() const { return pair_; }
    const CursorRows &Rows() const { return *rows_; }
    const CursorAxis &Axis() const { return axis_; }
    // The rows between the cursors, when both stand.
    std::optional<record::RowSpan> Span() const;
    void Clear();

Q_SIGNALS:
    // The cursors were placed, moved, swapped or cleared (not while dragging).
    void Changed();

private:
    std::unique_ptr<CursorRows> rows_;
    CursorAxis axis_;
    CursorPair pair_;
    CursorInput *input_ = nullptr;
    CursorOverlay *overlay_ = nullptr;
};

} // namespace veltar
