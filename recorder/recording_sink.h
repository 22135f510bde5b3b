#pragma once

#include "csv_writer.h"
#include "row_builder.h"
#include "run_figures.h"
#include "tick_outcome.h"
#include "tick_row.h"

#include <string>
#include <vector>

namespace veltar::recorder {

// Where each tick's outcome goes: made into a row, written to the CSV,
// added to the noise figures, and kept for the chart when one is asked for.
// Also remembers the identity the unit gave.
class RecordingSink final : public TickObserver
{
public:
    RecordingSink(record::CsvWriter &writer, bool keepRows);

    void TickDone(const TickOutcome &tick) override;

    long long Rows() const { return rows_; }
    bool WriteFailed() const { return writer_.Failed(); }
    // Whether any bring-up got an identity reply, and the last one received.
    bool IdentityReceived() const { return identityReceived_; }
    const std::string &Identity() const { return identity_; }
    // Set by a tick that received an identity other than the one noted;
    // cleared by the caller once it has told the sidecar.
    bool identityChanged = false;
    const record::RunFigures &Figures() const { return figures_; }
    const std::vector<record::TickRow> &KeptRows() const { return kept_; }

private:
    record::CsvWriter &writer_;
    bool keepRows_;
    record::RowBuilder builder_;
    record::RunFigures figures_;
    std::vector<record::TickRow> kept_;
    long long rows_ = 0;
    bool identityReceived_ = false;
    std::string identity_;
};

} // namespace veltar::recorder
