/*
 * Holds, behind one mutex, everything the recording and the network thread share: a bounded row
 * queue, the latest info, the stop flag, the counters and the status texts. The recording's calls
 * change state under the lock and then write a wake-up to the pipe after releasing it. The network
 * thread takes rows and info and reports back through the Count and Set calls.
 */
#include "outbox.h"

namespace veltar::publish {

// A limit of 0 becomes 1; otherwise a full-queue test would always pass and PushRow would pop an
// empty deque.
Outbox::Outbox(std::size_t limit)
    : limit_(limit == 0 ? 1 : limit)
{ }

void Outbox::PushRow(std::string row)
{
    {
        const std::lock_guard lock(mutex_);
        // At the bound the oldest row goes, not the new one. With limit 3 and rows a, b, c,
        // pushing d leaves b, c, d and adds 1 to dropped.
        if (rows_.size() >= limit_) {
            rows_.pop_front();
            ++counters_.dropped;
        }
        rows_.push_back(std::move(row));
    }
    wake_.Wake();
}

void Outbox::SetInfo(std::string json)
{
    {
        const std::lock_guard lock(mutex_);
        info_ = std::move(json);
        infoChanged_ = true;
    }
    wake_.Wake();
}

void Outbox::RequestStop()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.Wake();
}

PublisherCounters Outbox::Counters() const
{
    const std::lock_guard lock(mutex_);
    PublisherCounters counters = counters_;
    // queued is read from the deque on each call, not kept in counters_.
    counters.queued = static_cast<long long>(rows_.size());
    return counters;
}

std::string Outbox::Problem() const
{
    const std::lock_guard lock(mutex_);
    return problem_;
}

std::string Outbox::Refusal() const
{
    const std::lock_guard lock(mutex_);
    return refusal_;
}

bool Outbox::StopRequested() const
{
    const std::lock_guard lock(mutex_);
    return stop_;
}

std::optional<std::string> Outbox::TakeRow()
{
    const std::lock_guard lock(mutex_);
    if (rows_.empty())
        return std::nullopt;
    std::string row = std::move(rows_.front());
    rows_.pop_front();
    return row;
}

void Outbox::PutBack(std::string row)
{
    const std::lock_guard lock(mutex_);
    // When the queue is full, the returned row is dropped itself, since it is older than every row
    // in the queue, as PushRow's rule asks.
    if (rows_.size() >= limit_) {
        ++counters_.dropped;
        return;
    }
    rows_.push_front(std::move(row));
}

bool Outbox::HasRows() const
{
    const std::lock_guard lock(mutex_);
    return !rows_.empty();
}

std::optional<std::string> Outbox::TakeInfo(bool again)
{
    const std::lock_guard lock(mutex_);
    // Nothing is returned while the info is empty, even with again set. again resends an info that
    // has not changed.
    if (info_.empty() || !(infoChanged_ || again))
        return std::nullopt;
    infoChanged_ = false;
    return info_;
}

void Outbox::CountPublished()
{
    const std::lock_guard lock(mutex_);
    ++counters_.published;
}

void Outbox::CountAcknowledged()
{
    const std::lock_guard lock(mutex_);
    ++counters_.acknowledged;
}

void Outbox::CountDropped(long long rows)
{
    const std::lock_guard lock(mutex_);
    counters_.dropped += rows;
}

void Outbox::DropWaiting()
{
    const std::lock_guard lock(mutex_);
    counters_.dropped += static_cast<long long>(rows_.size());
    rows_.clear();
}

void Outbox::SetConnected(bool connected)
{
    const std::lock_guard lock(mutex_);
    counters_.connected = connected;
    if (connected)
        problem_.clear();
}

void Outbox::SetProblem(std::string text)
{
    const std::lock_guard lock(mutex_);
    problem_ = std::move(text);
}

void Outbox::SetRefusal(std::string text)
{
    const std::lock_guard lock(mutex_);
    refusal_ = std::move(text);
}

} // namespace veltar::publish
