#include "poll_cycle.h"

#include "link_texts.h"
#include "measurement.h"

#include <utility>

namespace veltar {

// One poll block: the command it sends, the suffix of its status messages
// and the cells it owns.
struct PollCycle::Block
{
    Command command;
    std::string_view suffix;
    enum class Reading { Thermometer, Channel1, Channel2 } reading;
};

PollCycle::PollCycle(CommandSet &commands, const DeviceConfig &config, const StatusTexts &texts,
    LinkDisplay &display, std::string decimalSeparator)
    : commands_(commands)
    , config_(config)
    , texts_(texts)
    , display_(display)
    , separator_(std::move(decimalSeparator))
{ }

void PollCycle::TimerTimer()
{
    if (!LinkReady) {
        display_.SetPeriod(BringUpPeriod);
        StartLink();
        return;
    }
    PollTick();
}

void PollCycle::StartLink()
{
    ReplyHeader header; // this bring-up's own, shared by its two exchanges
    LinkReady = true;
    commands_.Library().PurgeCOM();
    if (!commands_.Send(CmdIdentify, config_))
        display_.SetStatus(std::string(NoLinkText));
    if (!commands_.Receive(header)) {
        display_.SetStatus(std::string(NoLinkText));
        LinkReady = false;
        return;
    }
    if (!IdentityMatches(commands_.RxData)) {
        display_.SetStatus(std::string(WrongDeviceText));
    } else {
        if (!HoldStatus)
            display_.SetStatus(ReceivedIdentity(commands_.RxData));
        HoldStatus = true;
    }
    // The record goes to the unit whatever the identity was; a wrong identity
    // or a failed write leaves LinkReady set, so the next tick polls.
    for (const std::string &text : WriteConfiguration(commands_, config_, header, texts_))
        display_.SetStatus(text);
}

void PollCycle::PollTick()
{
    static constexpr Block thermometer {
        CmdReadThermometer, ThermometerSuffix, Block::Reading::Thermometer};
    static constexpr Block channel1 {CmdReadChannel1, Channel1Suffix, Block::Reading::Channel1};
    static constexpr Block channel2 {CmdReadChannel2, Channel2Suffix, Block::Reading::Channel2};

    ReplyHeader header; // this tick's own, shared by its blocks and never reset between them
    if (!HoldStatus)
        display_.SetStatus(std::string(ProductIdentity));
    HoldStatus = false;
    display_.SetPeriod(PollPeriod);
    if (display_.UseThermometer())
        RunBlock(thermometer, header);
    RunBlock(channel1, header);
    RunBlock(channel2, header);
}

void PollCycle::RunBlock(const Block &block, ReplyHeader &header)
{
    if (!commands_.Send(block.command, config_)) {
        display_.SetStatus(std::string(NoLinkText));
        ResetCells(block);
        HoldStatus = true;
    }
    if (!commands_.Receive(header)) {
        display_.SetStatus(std::string(NoLinkText));
        ResetCells(block);
        LinkReady = false;
        HoldStatus = true;
    }
    // The judgement reads the header and RxData as the receive left them,
    // failed or not, and has the last word on HoldStatus.
    if (!ReadReplyAccepted(block.command, header, commands_.RxData)) {
        HoldStatus = true;
        display_.SetStatus(
            JudgeReadReply(block.command, header, commands_.RxData, texts_, block.suffix));
        ResetCells(block);
        return;
    }
    HoldStatus = false;
    if (block.reading == Block::Reading::Thermometer)
        LinkReady = true;
    AcceptReply(block);
}

void PollCycle::ResetCells(const Block &block)
{
    switch (block.reading) {
    case Block::Reading::Thermometer:
        display_.SetCell(Cell::Temp, std::string(TempResetText));
        break;
    case Block::Reading::Channel1:
        display_.SetCell(Cell::ADC1, std::string(VoltsResetText));
        display_.SetCell(Cell::Code1, std::string(CodeResetText));
        break;
    case Block::Reading::Channel2:
        display_.SetCell(Cell::ADC2, std::string(VoltsResetText));
        display_.SetCell(Cell::Code2, std::string(CodeResetText));
        break;
    }
}

void PollCycle::AcceptReply(const Block &block)
{
    const RxBuffer &rx = commands_.RxData;
    if (block.reading == Block::Reading::Thermometer) {
        display_.SetCell(Cell::Temp, TemperatureText(rx[1], rx[2], rx[3], rx[4], separator_));
        return;
    }
    const bool first = block.reading == Block::Reading::Channel1;
    const ChannelTexts texts = ChannelReadingTexts(
        ReplyCode(rx), first ? config_.Gain1 : config_.Gain2, config_.Mode, separator_);
    display_.SetCell(first ? Cell::ADC1 : Cell::ADC2, texts.volts);
    if (texts.code)
        display_.SetCell(first ? Cell::Code1 : Cell::Code2, *texts.code);
}

} // namespace veltar
