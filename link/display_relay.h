#pragma once

#include "link_display.h"

#include <string>

namespace veltar {

// The display a link session hands its poll cycle: it passes everything on
// to the display bound at the moment (the window, the recorder's stand-in),
// so that the cycle can be made before the window that shows it. With none
// bound, what the cycle writes goes nowhere and no thermometer is read.
class DisplayRelay final : public LinkDisplay
{
public:
    void Bind(LinkDisplay *display) { display_ = display; }

    void SetCell(Cell cell, const std::string &text) override
    {
        if (display_ != nullptr)
            display_->SetCell(cell, text);
    }
    void SetStatus(const std::string &text) override
    {
        if (display_ != nullptr)
            display_->SetStatus(text);
    }
    void SetPeriod(int milliseconds) override
    {
        if (display_ != nullptr)
            display_->SetPeriod(milliseconds);
    }
    bool UseThermometer() const override
    {
        return display_ != nullptr && display_->UseThermometer();
    }

private:
    LinkDisplay *display_ = nullptr;
};

} // namespace veltar
