/*
 * Counts the events of one type reaching the watched object through an event filter installed at
 * construction and removed at destruction.
 */
#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type an object receives while it watches it.
class EventCounter final : public QObject
{
public:
    EventCounter(QObject &watched, QEvent::Type type)
        : watched_(watched)
        , type_(type)
    {
        watched_.installEventFilter(this);
    }
    ~EventCounter() override { watched_.removeEventFilter(this); }
    EventCounter(const EventCounter &) = delete;
    EventCounter &operator=(const EventCounter &) = delete;

    int Count() const { return count_; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        count_ += watched == &watched_ && event->type() == type_ ? 1 : 0;
        // Returning false passes every event on, so counting never changes what the watched object
        // receives.
        return false;
    }

private:
    // The watched object must outlive the counter, whose destructor removes the filter from it.
    QObject &watched_;
    QEvent::Type type_;
    int count_ = 0;
};
