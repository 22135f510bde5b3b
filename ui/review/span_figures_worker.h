#pragma once

#include "loaded_recording.h"
#include "review_span_figures.h"
#include "row_span.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace veltar {

// Works out a review window's figures of a span in a thread of its own, so
// that the window answers while a long span is reckoned. The latest request
// wins: one asked for while another is being worked out waits for it and
// replaces any other waiting; a result that a later request made stale is
// dropped. Results arrive as Ready in the thread that asks.
class SpanFiguresWorker final : public QObject
{
    Q_OBJECT

public:
    explicit SpanFiguresWorker(
        std::shared_ptr<const record::LoadedRecording> recording, QObject *parent = nullptr);
    // Waits for the span being worked out, if any; the waiting one is dropped.
    ~SpanFiguresWorker() override;

    void Request(record::RowSpan span);
    // A request not answered yet.
    bool Pending() const { return answered_ != requested_; }

Q_SIGNALS:
    // The figures of the latest request.
    void Ready(std::shared_ptr<const ReviewSpanFigures> figures);

private:
    void Work();
    void Deliver(std::uint64_t request, std::shared_ptr<const ReviewSpanFigures> figures);

    std::shared_ptr<const record::LoadedRecording> recording_;
    // Touched by the asking thread only.
    std::uint64_t requested_ = 0;
    std::uint64_t answered_ = 0;
    // Shared with the worker, under the mutex.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<record::RowSpan> waiting_;
    std::uint64_t waitingRequest_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace veltar
