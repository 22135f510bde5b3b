/*
 * Ties one record::Recording, writing through a CSV writer, to the window's start, tick and stop
 * actions. Start opens the file, puts the file's name into the sidecar info and starts the
 * recording; if any step fails, its error is returned and no session is created. Tick passes each
 * tick on only while the recording is neither stopped nor failed.
 */
#include "recording_session.h"

#include "csv_writer.h"

#include <utility>

namespace veltar {

Result<std::unique_ptr<RecordingSession>> RecordingSession::Start(
    const std::filesystem::path &path, bool replace, record::SidecarInfo info)
{
    Result<std::unique_ptr<record::CsvWriter>> writer = record::CsvWriter::OpenFile(
        path, replace ? record::ExistingFile::Replace : record::ExistingFile::Refuse);
    if (!writer)
        return std::move(writer).TakeError();
    // The sidecar records only the CSV file's name, without its directory.
    info.csvFile = path.filename().string();
    auto recording = std::make_unique<record::Recording>(
        std::move(*writer), std::move(info), record::SidecarPathFor(path));
    if (Result<void> started = recording->Start(); !started)
        return std::move(started).TakeError();
    return std::unique_ptr<RecordingSession>(new RecordingSession(path, std::move(recording)));
}

RecordingSession::RecordingSession(
    std::filesystem::path path, std::unique_ptr<record::Recording> recording)
    : path_(std::move(path))
    , recording_(std::move(recording))
{ }

bool RecordingSession::Tick(const TickOutcome &tick)
{
    // Once the recording is stopped or failed, later ticks are dropped and report false without
    // touching the file.
    if (recording_->Stopped() || recording_->Failed())
        return false;
    recording_->TickDone(tick);
    return !recording_->Failed();
}

} // namespace veltar
