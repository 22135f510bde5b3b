#pragma once

#include "link_display.h"

#include <map>
#include <string>

namespace veltar::recorder {

// The recorder's stand-in for the window: it keeps the five cells and the
// status line as the poll cycle sets them (the live line shows them), and
// answers the thermometer box from the command line. The timer period the
// cycle asks for is noted but the recorder keeps its own schedule.
class RecorderDisplay final : public LinkDisplay
{
public:
    explicit RecorderDisplay(bool useThermometer)
        : useThermometer_(useThermometer)
    { }

    void SetCell(Cell cell, const std::string &text) override { cells_[cell] = text; }
    void SetStatus(const std::string &text) override { status_ = text; }
    void SetPeriod(int milliseconds) override { period_ = milliseconds; }
    bool UseThermometer() const override { return useThermometer_; }
    // The sweep reads the thermometer on the first tick of each step only.
    void SetUseThermometer(bool use) { useThermometer_ = use; }

    // A cell's text, "0" until the cycle first sets it (as in the window).
    std::string CellText(Cell cell) const
    {
        const auto it = cells_.find(cell);
        return it == cells_.end() ? std::string("0") : it->second;
    }
    const std::string &Status() const { return status_; }
    int Period() const { return period_; }

private:
    bool useThermometer_;
    std::map<Cell, std::string> cells_;
    std::string status_;
    int period_ = 0;
};

} // namespace veltar::recorder
