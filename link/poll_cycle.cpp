#include "poll_cycle.h"

#include "link_texts.h"
#include "measurement.h"

#include <chrono>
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
    , held_(display)
    , separator_(std::move(decimalSeparator))
{ }

void PollCycle::TimerTimer()
{
    if (observer_ == nullptr) {
        RunTick();
        return;
    }
    TickOutcome outcome;
    outcome.wallStart = std::chrono::system_clock::now();
    outcome.monotonicStart = std::chrono::steady_clock::now();
    outcome.kind = LinkReady ? TickOutcome::Kind::Poll : TickOutcome::Kind::BringUp;
    outcome.config = config_;
    {
        // The outcome is filled in only while this tick runs.
        struct Detach
        {
            TickOutcome *&target;
            ~Detach() { target = nullptr; }
        } detach {outcome_};
        outcome_ = &outcome;
        RunTick();
    }
    observer_->TickDone(outcome);
}

void PollCycle::RunTick()
{
    // The texts reach the window once the tick's exchanges are over.
    struct Release
    {
        HeldDisplay &display;
        ~Release() { display.Release(); }
    } release {held_};
    held_.Hold();
    if (!LinkReady) {
        held_.SetPeriod(BringUpPeriod);
        StartLink();
        return;
    }
    PollTick();
}

void PollCycle::SetStatus(const std::string &text)
{
    held_.SetStatus(text);
    if (outcome_ != nullptr)
        outcome_->status = text;
}

ReadingOutcome *PollCycle::ObservedReading(const Block &block) const
{
    if (outcome_ == nullptr)
        return nullptr;
    switch (block.reading) {
    case Block::Reading::Thermometer:
        return &outcome_->thermometer;
    case Block::Reading::Channel1:
        return &outcome_->channel1;
    case Block::Reading::Channel2:
        return &outcome_->channel2;
    }
    return nullptr;
}

void PollCycle::StartLink()
{
    ReplyHeader header; // this bring-up's own, shared by its two exchanges
    LinkReady = true;
    commands_.Library().PurgeCOM();
    if (!commands_.Send(CmdIdentify, config_))
        SetStatus(std::string(NoLinkText));
    if (!commands_.Receive(header)) {
        SetStatus(std::string(NoLinkText));
        LinkReady = false;
        return;
    }
    if (outcome_ != nullptr) {
        outcome_->identityReceived = true;
        outcome_->identity = ReceivedIdentity(commands_.RxData);
        outcome_->identityMatched = IdentityMatches(commands_.RxData);
    }
    if (!IdentityMatches(commands_.RxData)) {
        SetStatus(std::string(WrongDeviceText));
    } else {
        if (!HoldStatus)
            SetStatus(ReceivedIdentity(commands_.RxData));
        HoldStatus = true;
    }
    // The record goes to the unit whatever the identity was; a wrong identity
    // or a failed write leaves LinkReady set, so the next tick polls.
    for (const std::string &text : WriteConfiguration(commands_, config_, header, texts_))
        SetStatus(text);
}

void PollCycle::PollTick()
{
    static constexpr Block thermometer {
        CmdReadThermometer, ThermometerSuffix, Block::Reading::Thermometer};
    static constexpr Block channel1 {CmdReadChannel1, Channel1Suffix, Block::Reading::Channel1};
    static constexpr Block channel2 {CmdReadChannel2, Channel2Suffix, Block::Reading::Channel2};

    ReplyHeader header; // this tick's own, shared by its blocks and never reset between them
    if (!HoldStatus)
        SetStatus(std::string(ProductIdentity));
    HoldStatus = false;
    held_.SetPeriod(PollPeriod);
    if (held_.UseThermometer())
        RunBlock(thermometer, header);
    RunBlock(channel1, header);
    RunBlock(channel2, header);
}

void PollCycle::RunBlock(const Block &block, ReplyHeader &header)
{
    ReadingOutcome *observed = ObservedReading(block);
    const bool sent = commands_.Send(block.command, config_);
    if (!sent) {
        SetStatus(std::string(NoLinkText));
        ResetCells(block);
        HoldStatus = true;
    }
    const bool received = commands_.Receive(header);
    if (!received) {
        SetStatus(std::string(NoLinkText));
        ResetCells(block);
        LinkReady = false;
        HoldStatus = true;
    }
    // The judgement reads the header and RxData as the receive left them,
    // failed or not, and has the last word on HoldStatus. A failed receive
    // never accepts: what it left may be an earlier block's reply whose wrong
    // echo happens to be this block's command.
    if (!received || !ReadReplyAccepted(block.command, header, commands_.RxData)) {
        HoldStatus = true;
        std::string judgement
            = JudgeReadReply(block.command, header, commands_.RxData, texts_, block.suffix);
        if (judgement.empty())
            judgement = ExchangeErrorText;
        SetStatus(judgement);
        ResetCells(block);
        if (observed != nullptr) {
            observed->state
                = sent && received ? ReadingOutcome::State::Rejected : ReadingOutcome::State::Lost;
            observed->message = std::move(judgement);
        }
        return;
    }
    HoldStatus = false;
    if (block.reading == Block::Reading::Thermometer)
        LinkReady = true;
    AcceptReply(block, observed);
}

void PollCycle::ResetCells(const Block &block)
{
    switch (block.reading) {
    case Block::Reading::Thermometer:
        held_.SetCell(Cell::Temp, std::string(TempResetText));
        break;
    case Block::Reading::Channel1:
        held_.SetCell(Cell::ADC1, std::string(VoltsResetText));
        held_.SetCell(Cell::Code1, std::string(CodeResetText));
        break;
    case Block::Reading::Channel2:
        held_.SetCell(Cell::ADC2, std::string(VoltsResetText));
        held_.SetCell(Cell::Code2, std::string(CodeResetText));
        break;
    }
}

void PollCycle::AcceptReply(const Block &block, ReadingOutcome *observed)
{
    const RxBuffer &rx = commands_.RxData;
    if (block.reading == Block::Reading::Thermometer) {
        const long double degrees = TemperatureFromReply(rx[1], rx[2], rx[3], rx[4]);
        held_.SetCell(Cell::Temp, TemperatureText(degrees, separator_));
        if (observed != nullptr) {
            observed->state = ReadingOutcome::State::Accepted;
            observed->thermometerBytes = {rx[1], rx[2], rx[3], rx[4]};
            observed->temperature = degrees;
        }
        return;
    }
    const bool first = block.reading == Block::Reading::Channel1;
    const ChannelReading reading
        = ConvertChannelCode(ReplyCode(rx), first ? config_.Gain1 : config_.Gain2, config_.Mode);
    const ChannelTexts texts = ChannelReadingTexts(reading, separator_);
    held_.SetCell(first ? Cell::ADC1 : Cell::ADC2, texts.volts);
    if (texts.code)
        held_.SetCell(first ? Cell::Code1 : Cell::Code2, *texts.code);
    if (observed != nullptr) {
        observed->state = ReadingOutcome::State::Accepted;
        observed->code = reading.code;
        observed->config = config_;
        observed->volts = reading.volts;
        observed->fullScale = !reading.marker.empty();
    }
}

} // namespace veltar
