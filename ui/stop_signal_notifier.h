#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// The stop signals (SIGTERM, SIGINT, SIGHUP) in the window program: the first
// one closes `window` from the event loop, exactly as its close button does,
// so a recording ends whole and the settings are saved; a second one while
// the program closes ends it at once. The signals' default action comes back
// when the notifier goes.
class StopSignalNotifier final : public QObject
{
    Q_OBJECT

public:
    explicit StopSignalNotifier(QWidget &window, QObject *parent = nullptr);
    ~StopSignalNotifier() override;

private:
    void Take();

    QWidget &window_;
    QSocketNotifier *notifier_ = nullptr;
};
