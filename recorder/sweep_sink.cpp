/*
 * Turns each tick the poll cycle reports into at most one row, counts it, writes it to the raw
 * recording if one is set, and keeps only the latest row for the session to take.
 */
#include "sweep_sink.h"

#include <utility>

namespace veltar::recorder {

void SweepSink::TickDone(const TickOutcome &tick)
{
    if (tick.kind == TickOutcome::Kind::BringUp && tick.identityReceived) {
        identityReceived_ = true;
        identity_ = tick.identity;
    }
    last_ = builder_.Build(tick);
    if (!last_)
        return;
    ++rows_;
    if (raw_ != nullptr)
        raw_->Write(*last_);
}

std::optional<record::TickRow> SweepSink::TakeRow()
{
    return std::exchange(last_, std::nullopt);
}

} // namespace veltar::recorder
