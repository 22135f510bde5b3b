/*
 * One thread waits for a span, works out its figures away from the asking thread, and posts them
 * back to this object with a queued call. Each Request gets a number; Deliver passes on only the
 * result whose number is still the latest.
 */
#include "span_figures_worker.h"

#include <QMetaObject>

#include <utility>

namespace veltar {

SpanFiguresWorker::SpanFiguresWorker(
    std::shared_ptr<const record::LoadedRecording> recording, QObject *parent)
    : QObject(parent)
    , recording_(std::move(recording))
{
    // Started in the body, after every member is initialised, so Work never sees a member before
    // its value is set.
    thread_ = std::thread([this] { Work(); });
}

SpanFiguresWorker::~SpanFiguresWorker()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        // A span being worked out finishes, since stop_ is read only between spans, and join waits
        // for it; the waiting one is dropped.
        waiting_.reset();
    }
    wake_.notify_one();
    thread_.join();
}

void SpanFiguresWorker::Request(record::RowSpan span)
{
    // Example: request 1 is being worked out when 2 and 3 arrive; 3 replaces 2 while waiting, and
    // 1's result is dropped in Deliver.
    ++requested_;
    {
        const std::lock_guard lock(mutex_);
        waiting_ = span;
        waitingRequest_ = requested_;
    }
    wake_.notify_one();
}

void SpanFiguresWorker::Work()
{
    for (;;) {
        record::RowSpan span;
        std::uint64_t request = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || waiting_.has_value(); });
            if (stop_)
                return;
            span = *waiting_;
            request = waitingRequest_;
            // Cleared so that one span is worked out once; a Request during the work sets it
            // again.
            waiting_.reset();
        }
        auto figures = std::make_shared<const ReviewSpanFigures>(
            ComputeReviewSpanFigures(*recording_, span));
        // Queued to this object: dropped by Qt if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, request, figures] { Deliver(request, figures); }, Qt::QueuedConnection);
    }
}

void SpanFiguresWorker::Deliver(
    std::uint64_t request, std::shared_ptr<const ReviewSpanFigures> figures)
{
    if (request != requested_)
        return; // a later request is on its way
    answered_ = request;
    Q_EMIT Ready(std::move(figures));
}

} // namespace veltar
