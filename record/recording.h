#pragma once

#include "recording_listener.h"
#include "result.h"
#include "row_builder.h"
#include "row_output.h"
#include "run_figures.h"
#include "sidecar.h"
#include "tick_outcome.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltar::record {

// One recording, the same for every program: each tick's outcome made into
// a row, the row written to the output and added to the figures, the
// sidecar written at the start, again when the unit gives a new identity,
// and at the end with the row count and the figures of the whole run.
// Listeners are told of each of these. No Qt, no clock of its own but the
// start and end times the sidecar gives.
class Recording final : public TickObserver
{
public:
    // Rows go to `output`; the sidecar to `sidecarPath`, or nowhere when it
    // is empty (rows to standard output). `info` carries the program, port,
    // identity known so far, configuration and thermometer choice.
    Recording(std::unique_ptr<RowOutput> output, SidecarInfo info,
        std::optional<std::filesystem::path> sidecarPath);
    ~Recording() override;
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    // Listeners are told from then on; they must outlive the recording or
    // be removed first.
    void AddListener(RecordingListener &listener);
    void RemoveListener(RecordingListener &listener);
    // The final sidecar gives the temperature figures only when the
    // thermometer was chosen (by default it gives them always).
    void TemperatureFiguresOnlyWithThermometer() { temperatureAlways_ = false; }

    // Stamps the start and writes the first sidecar. The recording runs even
    // when the sidecar could not be written; the caller decides.
    Result<void> Start();

    // Writes the tick's row, if it makes one. A bring-up with an identity
    // other than the one known rewrites the sidecar. Once the output failed,
    // rows are still made and listeners told of them as not written; nothing
    // once stopped.
    void TickDone(const TickOutcome &tick) override;

    // Closes the output; fails when a row or the close failed.
    Result<void> CloseRows();
    // Closes the output if still open, then writes the final sidecar
    // (`reason`: why it stopped, as the sidecar gives it). Once; later calls
    // do nothing. Fails naming the rows first, else the sidecar.
    Result<void> Stop(const std::string &reason, long long overruns = 0);
    // Writes the final sidecar only, the output closed before.
    Result<void> Finish(const std::string &reason, long long overruns = 0);

    // How the rows are published, for the sidecars from now on.
    void SetMqtt(const SidecarMqtt &mqtt) { info_.mqtt = mqtt; }

    // A sidecar rewrite during the run that failed, once; empty when none.
    std::string TakeSidecarError();

    long long Rows() const { return output_->Rows(); }
    bool Failed() const { return output_->Failed(); }
    bool Stopped() const { return stopped_; }
    const SidecarInfo &Info() const { return info_; }
    const RunFigures &Figures() const { return figures_; }
    // When Start ran, on a monotonic clock.
    std::chrono::steady_clock::time_point Started() const { return started_; }

private:
    Result<void> WriteSidecarNow();
    void NoteIdentity(const TickOutcome &tick);

    std::unique_ptr<RowOutput> output_;
    SidecarInfo info_;
    std::optional<std::filesystem::path> sidecarPath_;
    std::vector<RecordingListener *> listeners_;
    RowBuilder builder_;
    RunFigures figures_;
    std::chrono::steady_clock::time_point started_;
    std::string sidecarError_;
    bool rowsClosed_ = false;
    bool rowsCloseFailed_ = false;
    bool stopped_ = false;
    bool temperatureAlways_ = true;
};

} // namespace veltar::record
