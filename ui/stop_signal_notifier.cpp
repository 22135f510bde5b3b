/*
 * Watches the descriptor StopSignals gives, and when it turns readable and a stop was asked for,
 * closes the window from the event loop.
 */
#include "stop_signal_notifier.h"

#include "stop_signals.h"

#include <QSocketNotifier>
#include <QWidget>

StopSignalNotifier::StopSignalNotifier(QWidget &window, QObject *parent)
    : QObject(parent)
    , window_(window)
{
    // With no descriptor no notifier is made, and Take never runs.
    if (!veltar::StopSignals::Install() || veltar::StopSignals::WatchFd() < 0)
        return;
    notifier_ = new QSocketNotifier(veltar::StopSignals::WatchFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignalNotifier::Take);
}

StopSignalNotifier::~StopSignalNotifier()
{
    veltar::StopSignals::Restore();
}

void StopSignalNotifier::Take()
{
    if (!veltar::StopSignals::Requested())
        return;
    // Disabled so that later activations do not call close again.
    notifier_->setEnabled(false);
    window_.close();
}
