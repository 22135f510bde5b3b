#include "recording_envelopes.h"

#include "envelope_builder.h"

#include <algorithm>
#include <array>

namespace veltar::plot {

namespace {

class RecordingWalk
{
public:
    RecordingWalk(
        const record::LoadedRecording &recording, const ColumnGrid &grid, Envelopes &envelopes)
        : recording_(recording)
        , grid_(grid)
        , builders_ {EnvelopeBuilder(envelopes[0], grid.columns),
              EnvelopeBuilder(envelopes[1], grid.columns),
              EnvelopeBuilder(envelopes[2], grid.columns)}
    { }

    void Walk(std::size_t begin, std::size_t end)
    {
        const auto &sessions = recording_.Sessions();
        auto session = std::upper_bound(sessions.begin(), sessions.end(), begin,
            [](std::size_t row, const record::Session &s) { return row < s.firstRow; });
        for (std::size_t i = begin; i < end;) {
            const std::size_t nextSession
                = session == sessions.end() ? recording_.Size() : session->firstRow;
            if (i == nextSession) {
                for (auto &builder : builders_)
                    builder.Break();
                ++session;
                continue;
            }
            i = TakeBlock(i, std::min(end, nextSession));
        }
        for (auto &builder : builders_)
            builder.Finish(grid_);
    }

private:
    // Adds the largest summary block that starts at row i, ends by `limit`
    // and lies in one column, else row i alone; returns the next row.
    std::size_t TakeBlock(std::size_t i, std::size_t limit)
    {
        const record::RowSummary &summary = recording_.Summary();
        const int column = grid_.ColumnOf(recording_.AxisSeconds(i));
        for (std::size_t level = summary.Levels(); level-- > 0;) {
            const std::size_t rows = summary.BlockRows(level);
            const std::size_t blockEnd = std::min(i + rows, recording_.Size());
            if (i % rows != 0 || blockEnd > limit || blockEnd - i < 2
                || grid_.ColumnOf(recording_.AxisSeconds(blockEnd - 1)) != column)
                continue;
            for (std::size_t q = 0; q < QuantityCount; ++q) {
                const record::SummaryBlock &block = summary.Block(level, q, i / rows);
                const double firstTime
                    = block.Used() ? recording_.AxisSeconds(i + block.firstOffset) : 0;
                const double lastTime
                    = block.Used() ? recording_.AxisSeconds(i + block.lastOffset) : 0;
                builders_[q].AddBlock(column, block, blockEnd - i, firstTime, lastTime);
            }
            return blockEnd;
        }
        const double time = recording_.AxisSeconds(i);
        for (std::size_t q = 0; q < QuantityCount; ++q)
            builders_[q].Add(column, time, recording_.LineValue(i, q));
        return i + 1;
    }

    const record::LoadedRecording &recording_;
    const ColumnGrid &grid_;
    std::array<EnvelopeBuilder, QuantityCount> builders_;
};

} // namespace

Envelopes DecimateRecording(const record::LoadedRecording &recording, const ColumnGrid &grid)
{
    Envelopes envelopes;
    const std::size_t firstInView = recording.LowerBound(grid.from);
    const std::size_t afterView = recording.UpperBound(grid.to);
    const std::size_t begin = firstInView > 0 ? firstInView - 1 : 0;
    const std::size_t end = std::min(afterView + 1, recording.Size());
    RecordingWalk(recording, grid, envelopes).Walk(begin, end);
    return envelopes;
}

std::optional<TimeSpan> RecordingChartData::Extent() const
{
    if (recording_.Size() == 0)
        return std::nullopt;
    return TimeSpan {recording_.AxisSeconds(0), recording_.AxisSeconds(recording_.Size() - 1)};
}

} // namespace veltar::plot
