#pragma once

// Minimum and maximum of each quantity of a recording's rows over blocks of
// rows at several sizes (64 rows, 512, 4096, ...), so that a chart of any span
// at any width reads a few thousand blocks instead of millions of rows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace veltar::record {

// The quantities a recording's chart draws: channel 1 and channel 2 in
// volts, the temperature in degrees.
inline constexpr std::size_t SummaryQuantities = 3;

// The line values of one quantity in one block of rows. A row without a
// value (not ok, no reading) is a break in the line.
struct SummaryBlock
{
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    double min = 0;
    double max = 0;
    double first = 0; // the value of the block's first row with one
    double last = 0; // and of its last
    std::uint32_t firstOffset = None; // that row's place in the block; None: no value
    std::uint32_t lastOffset = None;

    bool Used() const { return firstOffset != None; }
};

class RowSummary
{
public:
    static constexpr std::size_t FirstBlockRows = 64;
    static constexpr std::size_t Fan = 8; // blocks of a level in one of the next

    // Adds the next row's values (NaN: no value).
    void Add(const std::array<double, SummaryQuantities> &values);
    // Builds the larger levels once every row was added.
    void Finish();

    std::size_t Levels() const { return levels_.size(); }
    // Rows in a block of a level: 64 × 8^level.
    std::size_t BlockRows(std::size_t level) const { return FirstBlockRows << (3 * level); }
    // Block i of a level; a level's last block may cover fewer rows.
    const SummaryBlock &Block(std::size_t level, std::size_t quantity, std::size_t i) const
    {
        return levels_[level][quantity][i];
    }
    std::size_t Bytes() const;

private:
    using Level = std::array<std::vector<SummaryBlock>, SummaryQuantities>;
    std::vector<Level> levels_;
    std::size_t rows_ = 0;
};

} // namespace veltar::record
