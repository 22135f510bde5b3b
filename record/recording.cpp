/*
 * Drives one recording. Start stamps the start times and writes the first sidecar. TickDone turns
 * each tick into a row, writes it and adds it to the figures, and NoteIdentity rewrites the
 * sidecar when a new identity arrives. Stop closes the rows and then calls Finish, which writes
 * the final sidecar. Listeners are told at each of these steps. The flags stopped_ and rowsClosed_
 * shut out any later rows, and the destructor calls Stop so that a recording never stopped still
 * gets closed.
 */
#include "recording.h"

#include "csv_format.h"

#include <algorithm>
#include <utility>

namespace veltar::record {

Recording::Recording(std::unique_ptr<RowOutput> output, SidecarInfo info,
    std::optional<std::filesystem::path> sidecarPath)
    : output_(std::move(output))
    , info_(std::move(info))
    , sidecarPath_(std::move(sidecarPath))
{ }

Recording::~Recording()
{
    // The result is discarded, and the call does nothing if Stop already ran.
    static_cast<void>(Stop("exit"));
}

void Recording::AddListener(RecordingListener &listener)
{
    listeners_.push_back(&listener);
}

void Recording::RemoveListener(RecordingListener &listener)
{
    std::erase(listeners_, &listener);
}

Result<void> Recording::Start()
{
    info_.start = std::chrono::system_clock::now();
    info_.finished = false;
    info_.rows = 0;
    started_ = std::chrono::steady_clock::now();
    for (RecordingListener *listener : listeners_)
        listener->InfoChanged(info_);
    return WriteSidecarNow();
}

void Recording::TickDone(const TickOutcome &tick)
{
    // Rows are also dropped after CloseRows alone, before Finish runs.
    if (stopped_ || rowsClosed_)
        return;
    NoteIdentity(tick);
    const std::optional<TickRow> row = builder_.Build(tick);
    if (!row)
        return;
    const std::string line = CsvLine(*row);
    // Failed() is checked first, so nothing is written once the output has failed. A row that is
    // not written does not reach the figures.
    if (output_->Failed() || !output_->Write(*row, line)) {
        for (RecordingListener *listener : listeners_)
            listener->RowNotWritten(*row, line);
        return;
    }
    figures_.Add(*row);
    for (RecordingListener *listener : listeners_)
        listener->RowWritten(*row, line);
}

void Recording::NoteIdentity(const TickOutcome &tick)
{
    if (tick.kind != TickOutcome::Kind::BringUp || !tick.identityReceived)
        return;
    // A repeated bring-up with the same identity neither notifies listeners nor rewrites the
    // sidecar.
    if (info_.identityReceived && info_.identity == tick.identity)
        return;
    info_.identityReceived = true;
    info_.identity = tick.identity;
    for (RecordingListener *listener : listeners_)
        listener->InfoChanged(info_);
    if (Result<void> written = WriteSidecarNow(); !written)
        sidecarError_ = written.Message();
}

std::string Recording::TakeSidecarError()
{
    return std::exchange(sidecarError_, std::string());
}

Result<void> Recording::CloseRows()
{
    if (!rowsClosed_) {
        rowsClosed_ = true;
        // Close is called only once. Its outcome is remembered, so later calls report the same
        // failure.
        rowsCloseFailed_ = !output_->Close();
    }
    if (rowsCloseFailed_)
        return Fail("the recording could not be written to the end");
    return {};
}

Result<void> Recording::Stop(const std::string &reason, long long overruns)
{
    if (stopped_)
        return {};
    Result<void> rows = CloseRows();
    // Finish runs even if closing the rows failed, so the final sidecar is still attempted. The
    // rows' error is then returned in preference to the sidecar's.
    Result<void> sidecar = Finish(reason, overruns);
    if (!rows)
        return rows;
    return sidecar;
}

Result<void> Recording::Finish(const std::string &reason, long long overruns)
{
    // The exchange sets stopped_ and returns its old value, which lets Finish run only once.
    if (std::exchange(stopped_, true))
        return {};
    info_.finished = true;
    info_.end = std::chrono::system_clock::now();
    info_.rows = output_->Rows();
    info_.overruns = overruns;
    info_.stopReason = reason;
    info_.channelFigures = figures_.ChannelSets();
    // The temperature figures go into the sidecar only if they are always wanted or the
    // thermometer was chosen.
    if (temperatureAlways_ || info_.thermometer)
        info_.temperatureFigures = figures_.Temperature();
    for (RecordingListener *listener : listeners_)
        listener->Stopped(info_);
    return WriteSidecarNow();
}

Result<void> Recording::WriteSidecarNow()
{
    // With no sidecar path, for example when rows go to standard output, this succeeds without
    // writing anything.
    if (!sidecarPath_)
        return {};
    return WriteSidecar(*sidecarPath_, info_);
}

} // namespace veltar::record
