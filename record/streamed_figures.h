#pragma once

// The figures of a recording computed while its file is still being read.
// The reader tells each piece's rows (Take, in the reader's thread, a copy of
// about a megabyte), a thread of its own adds them to the figures, and
// Finish() gives the figures once the last rows are in: reading and figures
// overlap on two cores, and the figures cost little more than the reading.
// The rows taken are those of a span given by axis times, the very rows
// SelectRows finds over the loaded recording.

#include "loaded_recording.h"
#include "row_span.h"
#include "run_figures.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace veltar::record {

class StreamedFigures
{
public:
    explicit StreamedFigures(AxisWindow window = {});
    ~StreamedFigures();
    StreamedFigures(const StreamedFigures &) = delete;
    StreamedFigures &operator=(const StreamedFigures &) = delete;

    // A RowsListener: rows [first, end) of the recording being read, and
    // the configurations and sessions they refer to. Waits while several
    // pieces are still waiting, so that memory stays bounded.
    void Take(const LoadedRecording &recording, std::size_t first, std::size_t end);
    // Waits for the rows taken and gives their figures. Only once.
    RunFigures Finish();

private:
    // Rows copied out of the recording, with the configurations and sessions
    // that the recording gained since the piece before.
    struct Piece
    {
        std::size_t firstRow = 0;
        std::vector<StoredRow> rows;
        std::vector<DeviceConfig> newConfigs;
        std::vector<Session> newSessions;
    };
    static constexpr std::size_t MostWaiting = 8;

    void Work();
    void Add(const Piece &piece);

    const AxisWindow window_;
    // Shared between the reader's thread and the worker.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_;
    bool done_ = false; // no more pieces come
    // The reader's side: what the pieces so far carried.
    std::size_t configsTaken_ = 0;
    std::size_t sessionsTaken_ = 0;
    // The worker's side.
    std::vector<DeviceConfig> configs_;
    std::vector<Session> sessions_;
    std::size_t session_ = 0; // of the last row added
    RunFigures figures_;
    std::thread worker_; // last: it starts once the rest is made
};

} // namespace veltar::record
