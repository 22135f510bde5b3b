#pragma once

#include "command_set.h"
#include "device_config.h"
#include "link_display.h"
#include "status_texts.h"

#include <string>

namespace veltar {

inline constexpr int PollPeriod = 500; // milliseconds between poll ticks
inline constexpr int BringUpPeriod = 1000; // milliseconds between bring-ups

// The main loop of the link: every timer tick either brings the link up or
// polls the thermometer and both channels.
class PollCycle
{
public:
    PollCycle(CommandSet &commands, const DeviceConfig &config, const StatusTexts &texts,
        LinkDisplay &display, std::string decimalSeparator);

    void TimerTimer();
    void StartLink();

    bool LinkReady = false;
    bool HoldStatus = false;

private:
    struct Block;
    void PollTick();
    void RunBlock(const Block &block, ReplyHeader &header);
    void ResetCells(const Block &block);
    void AcceptReply(const Block &block);

    CommandSet &commands_;
    const DeviceConfig &config_;
    const StatusTexts &texts_;
    LinkDisplay &display_;
    std::string separator_;
};

} // namespace veltar
