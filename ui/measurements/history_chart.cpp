#include "history_chart.h"

#include "row_ring.h"

namespace veltar {

namespace {

// The ring's rows as they are at each call: its two runs move as rows arrive.
class RingChartData final : public plot::ChartData
{
public:
    explicit RingChartData(const RowRing &rows)
        : rows_(rows)
    { }
    std::optional<plot::TimeSpan> Extent() const override
    {
        if (rows_.Empty())
            return std::nullopt;
        return plot::TimeSpan {rows_.Oldest().elapsed, rows_.Newest().elapsed};
    }
    plot::Envelopes Decimate(const plot::ColumnGrid &grid) const override
    {
        return plot::Decimate(rows_.Runs(), grid);
    }
    long long Version() const override { return rows_.Changes(); }
    std::optional<plot::ChartRows> Rows() const override { return rows_.Runs(); }
    long long Appended() const override { return rows_.Appended(); }

private:
    const RowRing &rows_;
};

// The right button pans, as in the review windows: the left one places the
// window's cursors.
TimeChart::Behaviour HistoryBehaviour()
{
    TimeChart::Behaviour behaviour;
    behaviour.panButton = Qt::RightButton;
    behaviour.wholeColumns = true;
    return behaviour;
}

} // namespace

HistoryChart::HistoryChart(const RowRing &rows, QWidget *parent)
    : TimeChart(std::make_unique<RingChartData>(rows), HistoryBehaviour(), parent)
{
    setObjectName(QStringLiteral("HistoryChart"));
}

} // namespace veltar
