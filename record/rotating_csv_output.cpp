/*
 * Spreads a recording's rows over files by fixed UTC periods. Write works out the period of each
 * row's time; when it is later than the current file's, it ends that file with its final sidecar
 * and opens the next, named from the row's time. Each opened file gets a start sidecar built from
 * the last recording info, and the oldest files beyond the kept count are removed. InfoChanged and
 * Stopped update that info and rewrite the current file's sidecar. A failed open or write fails
 * the output for good, while sidecar and removal errors are only kept for TakeError.
 */
#include "rotating_csv_output.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

namespace veltar::record {

namespace {

bool Digits(std::string_view text)
{
    // An empty text also counts as digits.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The period a time falls in, counted from 1970 (UTC); negative before it.
long long PeriodOf(std::chrono::system_clock::time_point time, std::chrono::seconds period)
{
    // Rounds down for times before 1970 too: with a day period, -1 s falls in period -1, not 0. A
    // period under one second counts as one second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch());
    const long long count = seconds.count();
    const long long length = std::max<long long>(1, period.count());
    return count >= 0 ? count / length : -((-count + length - 1) / length);
}

} // namespace

std::filesystem::path RotatedFilePath(
    const std::filesystem::path &base, std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Flooring keeps a time before 1970 in the second and day it falls in; what is left over is
    // the time of day.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto days = floor<std::chrono::days>(seconds);
    const year_month_day date {days};
    const hh_mm_ss clock {seconds - days};
    char stamp[32] = {};
    std::snprintf(stamp, sizeof stamp, "-%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()));
    // The stamp goes between the base's stem and extension, in the base's folder.
    return base.parent_path() / (base.stem().string() + stamp + base.extension().string());
}

bool IsRotatedFileOf(const std::filesystem::path &base, const std::string &name)
{
    const std::string stem = base.stem().string() + "-";
    const std::string extension = base.extension().string();
    // "-YYYYMMDDTHHMMSSZ": the stamp is 16 characters.
    if (name.size() != stem.size() + 16 + extension.size() || !name.starts_with(stem)
        || !name.ends_with(extension))
        return false;
    // Only the kinds of characters are checked (eight digits, T, six digits, Z), not whether the
    // date and time are real.
    const std::string_view stamp = std::string_view(name).substr(stem.size(), 16);
    return Digits(stamp.substr(0, 8)) && stamp[8] == 'T' && Digits(stamp.substr(9, 6))
        && stamp[15] == 'Z';
}

RotatingCsvOutput::RotatingCsvOutput(RotationSettings settings)
    : settings_(std::move(settings))
{ }

RotatingCsvOutput::~RotatingCsvOutput()
{
    Close();
}

bool RotatingCsvOutput::Write(const TickRow &row, std::string_view line)
{
    // After a failure or Close, every row is refused and none is counted.
    if (failed_ || closed_)
        return false;
    // The period comes from the row's own time. A period earlier than the current one, as with a
    // clock set back, keeps writing to the current file.
    const long long period = PeriodOf(row.time, settings_.period);
    if (!writer_ || period > *period_) {
        // The old file is ended before the new one opens, so its final sidecar holds only its own
        // rows and figures.
        if (writer_)
            EndFile();
        // If the next file cannot open, the output fails for good; the old file is already closed
        // by then.
        if (!Open(row)) {
            failed_ = true;
            return false;
        }
        period_ = period;
    }
    // Rows are counted, and added to the figures, only once written.
    if (!writer_->Write(row, line)) {
        failed_ = true;
        return false;
    }
    ++rows_;
    ++fileRows_;
    figures_.Add(row);
    return true;
}

bool RotatingCsvOutput::Open(const TickRow &row)
{
    const std::filesystem::path path = RotatedFilePath(settings_.base, row.time);
    Result<std::unique_ptr<CsvWriter>> writer = CsvWriter::OpenFile(path, settings_.existing);
    if (!writer) {
        Note(writer.Message());
        return false;
    }
    writer_ = std::move(*writer);
    current_ = path;
    // The file's start is its first row's time, which FileInfo puts in each of its sidecars.
    fileStart_ = row.time;
    fileRows_ = 0;
    figures_ = RunFigures();
    // The start sidecar is written first; old files are removed after it, with the current file
    // left out by name.
    WriteFileSidecar(FileInfo());
    RemoveOldFiles();
    return true;
}

// The file that ends at a boundary gets its final sidecar: its rows and
// their figures, stopped because the next file took over.
void RotatingCsvOutput::EndFile()
{
    // A failed close is only noted; the output goes on to the next file.
    if (!writer_->Close())
        Note(current_.string() + ": could not be written to the end");
    writer_.reset();
    SidecarInfo info = FileInfo();
    info.finished = true;
    info.end = std::chrono::system_clock::now();
    info.rows = fileRows_;
    // A rotated file reports no overruns; only Stopped passes on the recording's own count.
    info.overruns = 0;
    info.stopReason = "rotated";
    info.channelFigures = figures_.ChannelSets();
    if (info.thermometer)
        info.temperatureFigures = figures_.Temperature();
    WriteFileSidecar(info);
}

// Close runs once, and later calls, the destructor's included, give the same result.
bool RotatingCsvOutput::Close()
{
    if (!closed_) {
        closed_ = true;
        closeFailed_ = writer_ && !writer_->Close();
    }
    return !closeFailed_ && !failed_;
}

void RotatingCsvOutput::InfoChanged(const SidecarInfo &info)
{
    session_ = info;
    // Before the first file, or after Close, nothing is written; the next Open takes the stored
    // info.
    if (writer_ && !closed_)
        WriteFileSidecar(FileInfo());
}

void RotatingCsvOutput::Stopped(const SidecarInfo &info)
{
    session_ = info;
    // With no file ever opened there is no sidecar to finish; after Close the last file's sidecar
    // is still finished.
    if (current_.empty())
        return;
    SidecarInfo last = FileInfo();
    last.finished = true;
    last.end = info.end;
    last.rows = fileRows_;
    last.overruns = info.overruns;
    last.stopReason = info.stopReason;
    last.channelFigures = figures_.ChannelSets();
    if (info.temperatureFigures)
        last.temperatureFigures = figures_.Temperature();
    WriteFileSidecar(last);
}

// The recording's info as the current file's sidecar gives it at its start.
SidecarInfo RotatingCsvOutput::FileInfo() const
{
    // Starts from the recording's info and clears the end fields, so a file's sidecar says nothing
    // of its end until EndFile or Stopped fills them in.
    SidecarInfo info = session_;
    info.csvFile = current_.filename().string();
    info.start = fileStart_;
    info.finished = false;
    info.rows = 0;
    info.stopReason.clear();
    info.channelFigures.reset();
    info.temperatureFigures.reset();
    return info;
}

void RotatingCsvOutput::WriteFileSidecar(const SidecarInfo &info)
{
    if (Result<void> written = WriteSidecar(SidecarPathFor(current_), info); !written)
        Note(written.Message());
}

// Beyond --keep, the oldest files of the name go, with their sidecars; the
// names sort as their times do. The file being written is never removed.
void RotatingCsvOutput::RemoveOldFiles()
{
    // With no keep setting, every file is kept.
    if (!settings_.keep)
        return;
    const std::filesystem::path folder
        = settings_.base.parent_path().empty() ? "." : settings_.base.parent_path();
    std::error_code code;
    std::vector<std::string> names;
    // If the folder cannot be listed, the loop sees no entries and nothing is removed.
    for (const auto &entry : std::filesystem::directory_iterator(folder, code)) {
        const std::string name = entry.path().filename().string();
        if (IsRotatedFileOf(settings_.base, name) && name != current_.filename().string())
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // keep counts the current file, which is not in names, so keep - 1 others stay. With keep 3
    // and names a, b, c, d, a and b go; with keep 1 or less, all others go.
    const long long others = std::max<long long>(0, *settings_.keep - 1);
    for (std::size_t i = 0; i + others < names.size(); ++i) {
        const std::filesystem::path old = folder / names[i];
        // Only a real error is noted; a file already gone gives false with no error code. Its
        // sidecar is removed without a note.
        if (!std::filesystem::remove(old, code) && code)
            Note(old.string() + ": cannot be removed: " + code.message());
        std::filesystem::remove(SidecarPathFor(old), code);
    }
}

void RotatingCsvOutput::Note(const std::string &error)
{
    // Only the latest error is kept.
    error_ = error;
}

std::string RotatingCsvOutput::TakeError()
{
    // Hands the error over and empties it, so each error is taken once.
    return std::exchange(error_, std::string());
}

} // namespace veltar::record
