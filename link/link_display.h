#pragma once

#include <string>

namespace veltar {

enum class Cell { Temp, ADC1, Code1, ADC2, Code2 };

// What the poll cycle needs of the window: the five read-only cells, the
// status line, the poll timer's period and the thermometer box.
class LinkDisplay
{
public:
    virtual ~LinkDisplay() = default;

    virtual void SetCell(Cell cell, const std::string &text) = 0;
    virtual void SetStatus(const std::string &text) = 0;
    // Setting the period the timer already has changes nothing; a different
    // one restarts the count.
    virtual void SetPeriod(int milliseconds) = 0;
    virtual bool UseThermometer() const = 0;
};

} // namespace veltar
