/*
 * Computes a recording's figures on a worker thread while the reader keeps loading it. Take copies
 * each piece of rows into a bounded queue, together with the configurations and sessions that are
 * new since the last piece, and the worker pops the pieces in order and adds them. Only the queue
 * and done_ are shared, under the mutex: the taken counters stay with the reader, and the tables
 * and figures with the worker. Finish, called after the last Take, drains the queue and returns
 * the figures.
 */
#include "streamed_figures.h"

#include <utility>

namespace veltar::record {

StreamedFigures::StreamedFigures(AxisWindow window)
    : window_(window)
    , worker_([this] { Work(); })
{ }

StreamedFigures::~StreamedFigures()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    // Once Finish has joined the worker, the thread is no longer joinable, so this join is
    // skipped.
    if (worker_.joinable())
        worker_.join();
}

void StreamedFigures::Take(const LoadedRecording &recording, std::size_t first, std::size_t end)
{
    Piece piece;
    piece.firstRow = first;
    piece.rows.assign(&recording.At(first), &recording.At(first) + (end - first));
    for (; configsTaken_ < recording.Entries(); ++configsTaken_)
        piece.newConfigs.push_back(recording.EntryConfig(configsTaken_));
    const std::vector<Session> &sessions = recording.Sessions();
    piece.newSessions.assign(
        sessions.begin() + static_cast<std::ptrdiff_t>(sessionsTaken_), sessions.end());
    sessionsTaken_ = sessions.size();
    std::unique_lock lock(mutex_);
    // Blocks while eight pieces are waiting, so a slow worker holds the reader back instead of
    // letting copies pile up.
    changed_.wait(lock, [this] { return waiting_.size() < MostWaiting; });
    waiting_.push_back(std::move(piece));
    lock.unlock();
    changed_.notify_all();
}

RunFigures StreamedFigures::Finish()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    worker_.join();
    return std::move(figures_);
}

void StreamedFigures::Work()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
        // When woken with done_ set, the worker still returns only once the queue is empty, so
        // every piece taken before Finish gets added.
        if (waiting_.empty())
            return;
        const Piece piece = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        changed_.notify_all();
        Add(piece);
    }
}

// As SpanFigures adds the rows of a loaded recording: each row's elapsed_s
// from its session's place on the axis, its configuration from the table.
void StreamedFigures::Add(const Piece &piece)
{
    configs_.insert(configs_.end(), piece.newConfigs.begin(), piece.newConfigs.end());
    sessions_.insert(sessions_.end(), piece.newSessions.begin(), piece.newSessions.end());
    for (std::size_t k = 0; k < piece.rows.size(); ++k) {
        const StoredRow &row = piece.rows[k];
        if (!window_.Holds(row.axisMillis))
            continue;
        const std::size_t i = piece.firstRow + k;
        // Rows arrive in increasing order, so the session index only moves forward, past any
        // sessions whose first row is at or before this one.
        while (session_ + 1 < sessions_.size() && sessions_[session_ + 1].firstRow <= i)
            ++session_;
        const std::int64_t elapsed = row.axisMillis - sessions_[session_].axisOffsetMillis;
        figures_.AddPlaced(LoadedRecording::FiguresOf(row, configs_[row.entry], elapsed),
            LoadedRecording::PlaceOf(row));
    }
}

} // namespace veltar::record
