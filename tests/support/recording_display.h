#pragma once

#include "link_display.h"

#include <map>
#include <string>
#include <vector>

namespace veltar::testing {

// A LinkDisplay that keeps the current texts like the window does and
// records every write in order, as short lines:
//   "Status:<text>"   the status line replaced
//   "ADC1:<text>"     a cell replaced (Temp, ADC1, Code1, ADC2, Code2)
//   "Period:<ms>"     the poll timer's period set (every call, same value or not)
class RecordingDisplay final : public LinkDisplay
{
public:
    RecordingDisplay()
    {
        for (const Cell cell : {Cell::Temp, Cell::ADC1, Cell::Code1, Cell::ADC2, Cell::Code2})
            cells.emplace(cell, "0"); // the window's start-up texts
    }

    static std::string CellName(Cell cell)
    {
        switch (cell) {
        case Cell::Temp:
            return "Temp";
        case Cell::ADC1:
            return "ADC1";
        case Cell::Code1:
            return "Code1";
        case Cell::ADC2:
            return "ADC2";
        case Cell::Code2:
            return "Code2";
        }
        return "?";
    }

    void SetCell(Cell cell, const std::string &text) override
    {
        cells[cell] = text;
        writes.push_back(CellName(cell) + ":" + text);
    }
    void SetStatus(const std::string &text) override
    {
        status = text;
        writes.push_back("Status:" + text);
    }
    void SetPeriod(int milliseconds) override
    {
        period = milliseconds;
        writes.push_back("Period:" + std::to_string(milliseconds));
    }
    bool UseThermometer() const override { return useThermometer; }

    // The writes since the last call, and forget them.
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> taken;
        taken.swap(writes);
        return taken;
    }

    std::vector<std::string> StatusWrites() const
    {
        std::vector<std::string> texts;
        for (const std::string &write : writes) {
            if (write.starts_with("Status:"))
                texts.push_back(write.substr(7));
        }
        return texts;
    }

    bool useThermometer = false;
    std::map<Cell, std::string> cells;
    std::string status; // empty until the first write, as in the window
    int period = 500; // the window creates the timer with 500 ms
    std::vector<std::string> writes;
};

} // namespace veltar::testing
