/*
 * Builds the min/max/first/last pyramid of each quantity. Add puts every row into a 64-row block
 * of level 0, per quantity. Finish then folds each level's blocks eight at a time into the next,
 * until a level holds a single block. Fold takes parts in row order, so a later part sets last and
 * lastOffset. The higher levels are built only by Finish, so every Add belongs before it.
 */
#include "row_summary.h"

#include <algorithm>
#include <cmath>

namespace veltar::record {

namespace {

// Folds `part`, which starts `offset` rows into `whole`, into it.
void Fold(SummaryBlock &whole, const SummaryBlock &part, std::size_t offset)
{
    // A part with no finite value changes nothing, so a break in the line does not reset min or
    // max.
    if (!part.Used())
        return;
    const auto at = static_cast<std::uint32_t>(offset);
    // The first used part is copied whole, with its offsets moved into the block's frame: a part
    // at offset 3 with firstOffset 0 gives 3.
    if (!whole.Used()) {
        whole = part;
        whole.firstOffset = part.firstOffset + at;
        whole.lastOffset = part.lastOffset + at;
        return;
    }
    whole.min = std::min(whole.min, part.min);
    whole.max = std::max(whole.max, part.max);
    // Parts come in row order, so first stays as it was and only the end moves.
    whole.last = part.last;
    whole.lastOffset = part.lastOffset + at;
}

} // namespace

void RowSummary::Add(const std::array<double, SummaryQuantities> &values)
{
    if (levels_.empty())
        levels_.emplace_back();
    // Offset 0 starts a new block: row 130 is offset 2 in block 2.
    const std::size_t offset = rows_ % FirstBlockRows;
    for (std::size_t q = 0; q < SummaryQuantities; ++q) {
        std::vector<SummaryBlock> &blocks = levels_[0][q];
        if (offset == 0)
            blocks.emplace_back();
        // NaN or infinity leaves the block as it is, which marks the break.
        if (std::isfinite(values[q]))
            Fold(blocks.back(), SummaryBlock {values[q], values[q], values[q], values[q], 0, 0},
                offset);
    }
    ++rows_;
}

void RowSummary::Finish()
{
    // Checking quantity 0 is enough, because Add grows every quantity's blocks together.
    while (!levels_.empty() && levels_.back()[0].size() > 1) {
        const std::size_t partRows = BlockRows(levels_.size() - 1);
        Level next;
        for (std::size_t q = 0; q < SummaryQuantities; ++q) {
            const std::vector<SummaryBlock> &parts = levels_.back()[q];
            // Rounds up: nine parts need two parent blocks.
            next[q].resize((parts.size() + Fan - 1) / Fan);
            for (std::size_t i = 0; i < parts.size(); ++i)
                Fold(next[q][i / Fan], parts[i], (i % Fan) * partRows);
        }
        levels_.push_back(std::move(next));
    }
}

std::size_t RowSummary::Bytes() const
{
    std::size_t blocks = 0;
    // Counts capacity, so reserved but unused room is included.
    for (const Level &level : levels_)
        for (const auto &quantity : level)
            blocks += quantity.capacity();
    return blocks * sizeof(SummaryBlock);
}

} // namespace veltar::record
