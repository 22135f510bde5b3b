#pragma once

#include "recording.h"
#include "result.h"
#include "sidecar.h"
#include "tick_outcome.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace veltar {

// One recording from the window: the recording both programs make, into the
// CSV file the operator chose and the sidecar beside it.
class RecordingSession
{
public:
    // Opens the file (replacing it when `replace`, else refusing an existing
    // one) and writes the header and the first sidecar. `info` carries the
    // program, port, identity, configuration and thermometer choice.
    static Result<std::unique_ptr<RecordingSession>> Start(
        const std::filesystem::path &path, bool replace, record::SidecarInfo info);

    // Writes the tick's row, if it makes one. False when the row could not
    // be written: the session has then failed, and every row before it is
    // in the file.
    bool Tick(const TickOutcome &tick);
    // Closes the file and replaces the sidecar with the final one (`reason`:
    // "operator", "exit" or "error"). Done once; later calls succeed. Also
    // done, as "exit", on destruction.
    Result<void> Stop(const std::string &reason) { return recording_->Stop(reason); }

    const std::filesystem::path &Path() const { return path_; }
    long long Rows() const { return recording_->Rows(); }
    bool Failed() const { return recording_->Failed(); }
    std::chrono::steady_clock::time_point Started() const { return recording_->Started(); }

private:
    RecordingSession(std::filesystem::path path, std::unique_ptr<record::Recording> recording);

    std::filesystem::path path_;
    std::unique_ptr<record::Recording> recording_;
};

} // namespace veltar
