#include "recording_envelopes.h"

#include "envelope_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veltar::plot {

namespace {

// Rows in a block of every summary level are a power of two, so that a
// row's place in a block is a mask away.
static_assert((record::RowSummary::FirstBlockRows & (record::RowSummary::FirstBlockRows - 1)) == 0);
static_assert((record::RowSummary::Fan & (record::RowSummary::Fan - 1)) == 0);

// Walks the rows column by column: the rows of one column are found by a
// search on their times, then taken as the largest summary blocks that lie
// inside them and single rows at their ends. Each block lies in one column,
// so the envelopes equal those of the rows one by one, at a cost that
// follows the columns and the summary's levels, not the rows.
class RecordingWalk
{
public:
    RecordingWalk(
        const record::LoadedRecording &recording, const ColumnGrid &grid, Envelopes &envelopes)
        : recording_(recording)
        , summary_(recording.Summary())
        , grid_(grid)
        , builders_ {EnvelopeBuilder(envelopes[0], grid.columns),
              EnvelopeBuilder(envelopes[1], grid.columns),
              EnvelopeBuilder(envelopes[2], grid.columns)}
    { }

    void Walk(std::size_t begin, std::size_t end)
    {
        if (end > begin + 1) {
            const double seconds = recording_.AxisSeconds(end - 1) - recording_.AxisSeconds(begin);
            rowsPerSecond_ = seconds > 0 ? static_cast<double>(end - 1 - begin) / seconds : 0;
        }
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
            const std::size_t limit = std::min(end, nextSession);
            for (; i < limit;) {
                const int column = ColumnAt(i);
                const std::size_t columnEnd = ColumnEnd(i, column, limit);
                TakeColumn(column, i, columnEnd);
                i = columnEnd;
            }
        }
        for (auto &builder : builders_)
            builder.Finish(grid_);
    }

private:
    int ColumnAt(std::size_t i) const { return grid_.ColumnOf(recording_.AxisSeconds(i)); }

    // The first row after `i` and by `limit` that lies past `column`, else
    // `limit`: a probe where the rows' pace puts it, a gallop from there to
    // either side, then a binary search (times never fall). Rows are paced
    // evenly as a rule, so the probes touch a few neighbouring rows.
    std::size_t ColumnEnd(std::size_t i, int column, std::size_t limit) const
    {
        std::size_t inside = i;
        std::size_t past = limit;
        const std::size_t guess = std::clamp(Guess(i, column, limit), i + 1, limit);
        if (guess < limit && ColumnAt(guess) == column) {
            inside = guess;
            for (std::size_t step = 1; inside + step < limit; step *= 2) {
                if (ColumnAt(inside + step) != column) {
                    past = inside + step;
                    break;
                }
                inside += step;
            }
        } else {
            past = guess;
            for (std::size_t step = 1; past - inside > step; step *= 2) {
                if (ColumnAt(past - step) == column) {
                    inside = past - step;
                    break;
                }
                past -= step;
            }
        }
        while (past - inside > 1) {
            const std::size_t middle = inside + (past - inside) / 2;
            (ColumnAt(middle) == column ? inside : past) = middle;
        }
        return past;
    }

    // Where the first row past `column` would be at the rows' mean pace.
    std::size_t Guess(std::size_t i, int column, std::size_t limit) const
    {
        if (column >= grid_.columns)
            return limit;
        const double boundary = grid_.from + (grid_.to - grid_.from) * (column + 1) / grid_.columns;
        const double rows = std::ceil((boundary - recording_.AxisSeconds(i)) * rowsPerSecond_);
        if (!(rows > 0))
            return i;
        return rows < static_cast<double>(limit - i) ? i + static_cast<std::size_t>(rows) : limit;
    }

    // Adds rows [begin, end), which all lie in `column`. A block's times are
    // read only where the column needs them (its first and last value), as
    // each is a row far from the others.
    void TakeColumn(int column, std::size_t begin, std::size_t end)
    {
        constexpr std::size_t none = static_cast<std::size_t>(-1);
        std::array<std::size_t, QuantityCount> lastRow;
        lastRow.fill(none);
        for (std::size_t i = begin; i < end;) {
            const std::size_t level = LevelAt(i, end);
            if (level == NoLevel) {
                const double time = recording_.AxisSeconds(i);
                for (std::size_t q = 0; q < QuantityCount; ++q) {
                    const double value = recording_.LineValue(i, q);
                    builders_[q].Add(column, time, value);
                    lastRow[q] = std::isfinite(value) ? none : lastRow[q];
                }
                ++i;
                continue;
            }
            const std::size_t rows = summary_.BlockRows(level);
            const std::size_t blockEnd = std::min(i + rows, recording_.Size());
            for (std::size_t q = 0; q < QuantityCount; ++q) {
                const record::SummaryBlock &block = summary_.Block(level, q, i / rows);
                if (!block.Used()) {
                    builders_[q].AddBlock(column, block, blockEnd - i, 0);
                    continue;
                }
                const double firstTime = builders_[q].Holds(column)
                    ? 0
                    : recording_.AxisSeconds(i + block.firstOffset);
                builders_[q].AddBlock(column, block, blockEnd - i, firstTime);
                lastRow[q] = i + block.lastOffset;
            }
            i = blockEnd;
        }
        for (std::size_t q = 0; q < QuantityCount; ++q) {
            if (lastRow[q] != none)
                builders_[q].SetLastTime(column, recording_.AxisSeconds(lastRow[q]));
        }
    }

    static constexpr std::size_t NoLevel = static_cast<std::size_t>(-1);

    // The largest level whose block starts at row i and ends by `end` with
    // two rows or more in it; NoLevel where none does.
    std::size_t LevelAt(std::size_t i, std::size_t end) const
    {
        if ((i & (record::RowSummary::FirstBlockRows - 1)) != 0)
            return NoLevel;
        std::size_t level = 0;
        while (level + 1 < summary_.Levels() && (i & (summary_.BlockRows(level + 1) - 1)) == 0)
            ++level;
        for (++level; level-- > 0;) {
            const std::size_t blockEnd = std::min(i + summary_.BlockRows(level), recording_.Size());
            if (blockEnd <= end && blockEnd - i >= 2)
                return level;
        }
        return NoLevel;
    }

    const record::LoadedRecording &recording_;
    const record::RowSummary &summary_;
    const ColumnGrid &grid_;
    std::array<EnvelopeBuilder, QuantityCount> builders_;
    double rowsPerSecond_ = 0;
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
