/*
 * Builds the cursor input filter and the overlay on the chart, both children of the chart widget,
 * and relays their changes. Drag moves only repaint the overlay, while settled changes and Clear
 * also emit Changed.
 */
#include "chart_cursors.h"

#include "cursor_input.h"
#include "cursor_overlay.h"

#include <QWidget>

#include <utility>

namespace veltar {

ChartCursors::ChartCursors(QWidget &chart, std::function<plot::ChartView()> view,
    std::unique_ptr<CursorRows> rows, QObject *parent)
    : QObject(parent)
    , rows_(std::move(rows))
    , axis_(chart, std::move(view))
{
    setObjectName(QStringLiteral("ChartCursors"));
    // rows_ and axis_ are declared before pair_ and the pointers, so they exist here; input and
    // overlay keep references to all three.
    input_ = new CursorInput(chart, axis_, *rows_, pair_);
    overlay_ = new CursorOverlay(chart, axis_, pair_);
    connect(input_, &CursorInput::Moved, overlay_, &CursorOverlay::CursorsChanged);
    connect(input_, &CursorInput::Settled, this, [this] {
        overlay_->CursorsChanged();
        Q_EMIT Changed();
    });
}

ChartCursors::~ChartCursors() = default;

std::optional<record::RowSpan> ChartCursors::Span() const
{
    const auto span = pair_.Span();
    if (!span)
        return std::nullopt;
    return rows_->Between(span->first, span->second);
}

void ChartCursors::Clear()
{
    // Clearing a pair that is already empty emits nothing.
    if (pair_.Empty())
        return;
    pair_.Clear();
    overlay_->CursorsChanged();
    Q_EMIT Changed();
}

} // namespace veltar
