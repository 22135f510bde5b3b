#pragma once

#include "csv_writer.h"
#include "row_builder.h"
#include "tick_outcome.h"
#include "tick_row.h"

#include <optional>
#include <string>

namespace veltar::recorder {

// Where each tick of a sweep goes: made into a row, written to the raw
// recording when there is one, and handed to the sweep as the last row.
// Also remembers the identity the unit gave.
class SweepSink final : public TickObserver
{
public:
    // raw: where every row is also written; null for nowhere.
    void SetRaw(record::CsvWriter *raw) { raw_ = raw; }

    void TickDone(const TickOutcome &tick) override;

    // The row of the last tick, once; none when it made none.
    std::optional<record::TickRow> TakeRow();
    long long Rows() const { return rows_; }
    bool WriteFailed() const { return raw_ != nullptr && raw_->Failed(); }
    bool IdentityReceived() const { return identityReceived_; }
    const std::string &Identity() const { return identity_; }

private:
    record::CsvWriter *raw_ = nullptr;
    record::RowBuilder builder_;
    std::optional<record::TickRow> last_;
    long long rows_ = 0;
    bool identityReceived_ = false;
    std::string identity_;
};

} // namespace veltar::recorder
