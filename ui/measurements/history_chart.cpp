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

private:
    const RowRing &rows_;
};

} // namespace

HistoryChart::HistoryChart(const RowRing &rows, QWidget *parent)
    : TimeChart(std::make_unique<RingChartData>(rows), Behaviour {}, parent)
{
    setObjectName(QStringLiteral("HistoryChart"));
}

} // namespace veltar
