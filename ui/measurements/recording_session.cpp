#include "recording_session.h"

#include <utility>

namespace veltar {

std::unique_ptr<RecordingSession> RecordingSession::Start(
    const std::filesystem::path &path, bool replace, record::SidecarInfo info, std::string &error)
{
    auto writer = record::CsvWriter::OpenFile(
        path, replace ? record::ExistingFile::Replace : record::ExistingFile::Refuse, error);
    if (writer == nullptr)
        return nullptr;
    info.csvFile = path.filename().string();
    info.start = std::chrono::system_clock::now();
    info.finished = false;
    info.rows = 0;
    if (!record::WriteSidecar(record::SidecarPathFor(path), info, error))
        return nullptr;
    return std::unique_ptr<RecordingSession>(
        new RecordingSession(path, std::move(writer), std::move(info)));
}

RecordingSession::RecordingSession(
    std::filesystem::path path, std::unique_ptr<record::CsvWriter> writer, record::SidecarInfo info)
    : path_(std::move(path))
    , writer_(std::move(writer))
    , info_(std::move(info))
    , started_(std::chrono::steady_clock::now())
{ }

RecordingSession::~RecordingSession()
{
    std::string ignored;
    Stop("exit", ignored);
}

bool RecordingSession::Tick(const TickOutcome &tick)
{
    if (stopped_ || writer_->Failed())
        return false;
    if (tick.kind == TickOutcome::Kind::BringUp && tick.identityReceived) {
        info_.identityReceived = true;
        info_.identity = tick.identity;
    }
    const std::optional<record::TickRow> row = builder_.Build(tick);
    if (!row)
        return true;
    if (!writer_->Write(*row))
        return false;
    figures_.Add(*row);
    return true;
}

bool RecordingSession::Stop(const std::string &reason, std::string &error)
{
    if (std::exchange(stopped_, true))
        return true;
    const bool closed = writer_->Close();
    if (!closed && error.empty())
        error = "the recording could not be written to the end";
    info_.finished = true;
    info_.end = std::chrono::system_clock::now();
    info_.rows = writer_->Rows();
    info_.stopReason = reason;
    info_.channelFigures = figures_.ChannelSets();
    info_.temperatureFigures = figures_.Temperature();
    std::string sidecarError;
    const bool sidecar = record::WriteSidecar(record::SidecarPathFor(path_), info_, sidecarError);
    if (!sidecar && error.empty())
        error = sidecarError;
    return closed && sidecar;
}

} // namespace veltar
