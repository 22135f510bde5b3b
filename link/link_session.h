#pragma once

#include "command_set.h"
#include "device_config.h"
#include "display_relay.h"
#include "frame_library.h"
#include "link_display.h"
#include "poll_cycle.h"
#include "status_texts.h"
#include "tick_outcome.h"

#include <string>

namespace veltar {

inline constexpr int PortBaud = 19200; // the unit's only speed

// The link to one unit for the life of a program: the frame library it
// borrows, the command set, the configuration record, the status texts and
// the poll cycle that brings the link up and polls it. The program's start-up
// makes it and hands it to whoever drives and shows it (the main window, or
// the recorder): they bind their display, drive the ticks on their own
// schedule and observe each tick's outcome.
class LinkSession
{
public:
    // `decimalSeparator` goes into the volts and temperature texts.
    LinkSession(FrameLibrary &library, std::string decimalSeparator);
    LinkSession(const LinkSession &) = delete;
    LinkSession &operator=(const LinkSession &) = delete;

    // The display the poll cycle writes into; null for none. It must outlive
    // the session or be unbound first.
    void BindDisplay(LinkDisplay *display) { relay_.Bind(display); }
    // Told after every tick what it did; null for none (see PollCycle).
    void SetObserver(TickObserver *observer) { cycle_.SetObserver(observer); }

    // Opens the named port ("COM1") at the unit's speed; closes it.
    bool OpenPort(const std::string &name);
    void ClosePort();

    // One tick: a bring-up while the link is not ready, else a poll.
    void Tick() { cycle_.TimerTimer(); }
    bool LinkReady() const { return cycle_.LinkReady; }

    FrameLibrary &Library() { return library_; }
    CommandSet &Commands() { return commands_; }
    // The record every bring-up writes and every reading is converted under.
    DeviceConfig &Config() { return config_; }
    StatusTexts &Texts() { return texts_; }
    PollCycle &Cycle() { return cycle_; }

private:
    FrameLibrary &library_;
    CommandSet commands_;
    DeviceConfig config_;
    StatusTexts texts_;
    DisplayRelay relay_;
    PollCycle cycle_;
};

} // namespace veltar
