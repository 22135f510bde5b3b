#pragma once

#include "command_set.h"
#include "device_config.h"
#include "held_display.h"
#include "link_display.h"
#include "status_texts.h"
#include "tick_outcome.h"

#include <string>

namespace veltar {

inline constexpr int PollPeriod = 500; // milliseconds between poll ticks
inline constexpr int BringUpPeriod = 1000; // milliseconds between bring-ups

// The main loop of the link: every timer tick either brings the link up or
// polls the thermometer and both channels. The record, the status texts and
// the display belong to the window and are read at the moment they are used.
class PollCycle
{
public:
    PollCycle(CommandSet &commands, const DeviceConfig &config, const StatusTexts &texts,
        LinkDisplay &display, std::string decimalSeparator);

    // One tick: with LinkReady clear, period 1000 ms and a bring-up; else a
    // poll tick (period 500 ms; thermometer while the box is checked, then
    // channel 1, then channel 2). Nothing is retried within a tick.
    void TimerTimer();
    // The bring-up: purge, identify, and write the record whatever the
    // identity was. Leaves its outcome in the flags and on the status line.
    void StartLink();

    // The observer told after every TimerTimer tick what it did (time,
    // readings, codes, texts, status line); null for none. With none set the
    // tick does exactly what it did before: no clock is read, nothing is
    // gathered. The observer must outlive the cycle or be cleared first.
    void SetObserver(TickObserver *observer) { observer_ = observer; }
    void ClearObserver() { observer_ = nullptr; }
    TickObserver *Observer() const { return observer_; }

    // Clear: the next tick brings the link up. Cleared by a lost reply; the
    // window clears it at start-up and on a port choice, sets it on closing.
    bool LinkReady = false;
    // Set: the status line holds a message the next poll tick must not
    // replace when it begins.
    bool HoldStatus = false;

private:
    struct Block;
    void RunTick();
    void PollTick();
    void RunBlock(const Block &block, ReplyHeader &header);
    void ResetCells(const Block &block);
    void AcceptReply(const Block &block, ReadingOutcome *observed);
    // The status line, also noted in the observed tick's outcome.
    void SetStatus(const std::string &text);
    ReadingOutcome *ObservedReading(const Block &block) const;

    CommandSet &commands_;
    const DeviceConfig &config_;
    const StatusTexts &texts_;
    // The window's display, held while a tick runs.
    HeldDisplay held_;
    std::string separator_;
    TickObserver *observer_ = nullptr;
    TickOutcome *outcome_ = nullptr; // the tick being observed, while it runs
};

} // namespace veltar
