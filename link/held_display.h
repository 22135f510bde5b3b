#pragma once

#include "link_display.h"

#include <string>
#include <vector>

namespace veltar {

// A display that, while held, keeps the cells, status lines and periods
// written to it and hands them to the display behind it on release, in the
// order they were written. A poll tick holds it: the window cannot show anything before
// the tick ends anyway, and setting the texts in one go after the last
// exchange costs less than between exchanges, where each sleep through a
// reply's wire time has left the processor's caches cold. A period changes
// only when a bring-up gives way to polling or back, and then starts
// counting a tick's length later. The thermometer box is read straight
// through.
class HeldDisplay final : public LinkDisplay
{
public:
    explicit HeldDisplay(LinkDisplay &target)
        : target_(target)
    { }

    void Hold() { holding_ = true; }
    // Writes what was kept, then passes every write straight through.
    void Release();

    void SetCell(Cell cell, const std::string &text) override;
    void SetStatus(const std::string &text) override;
    void SetPeriod(int milliseconds) override;
    bool UseThermometer() const override { return target_.UseThermometer(); }

private:
    struct Write
    {
        enum class Kind { Cell, Status, Period } kind;
        Cell cell = Cell::Temp;
        std::string text;
        int period = 0;
    };

    LinkDisplay &target_;
    bool holding_ = false;
    std::vector<Write> kept_;
};

} // namespace veltar
