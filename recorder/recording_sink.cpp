/*
 * Makes each tick's outcome into a row, writes it, adds it to the figures and, if asked, keeps it
 * for the chart. Bring-up ticks that carry an identity update the stored identity.
 */
#include "recording_sink.h"

namespace veltar::recorder {

RecordingSink::RecordingSink(record::CsvWriter &writer, bool keepRows)
    : writer_(writer)
    , keepRows_(keepRows)
{ }

void RecordingSink::TickDone(const TickOutcome &tick)
{
    if (tick.kind == TickOutcome::Kind::BringUp && tick.identityReceived) {
        if (!identityReceived_ || identity_ != tick.identity)
            identityChanged = true;
        identityReceived_ = true;
        identity_ = tick.identity;
    }
    std::optional<record::TickRow> row = builder_.Build(tick);
    if (!row)
        return;
    // Rows counts only writes that succeeded. The figures and kept rows still take a row the
    // writer refused.
    if (writer_.Write(*row))
        ++rows_;
    figures_.Add(*row);
    if (keepRows_)
        kept_.push_back(std::move(*row));
}

} // namespace veltar::recorder
