/*
 * Keeps cell, status and period writes while held and replays them to the target in the order
 * written; after Release each write passes straight through until the next Hold.
 */
#include "held_display.h"

namespace veltar {

void HeldDisplay::Release()
{
    // Cleared first, so writes made after this point reach the target directly; the kept list is
    // emptied only once the replay has finished.
    holding_ = false;
    for (const Write &write : kept_) {
        switch (write.kind) {
        case Write::Kind::Cell:
            target_.SetCell(write.cell, write.text);
            break;
        case Write::Kind::Status:
            target_.SetStatus(write.text);
            break;
        case Write::Kind::Period:
            target_.SetPeriod(write.period);
            break;
        }
    }
    kept_.clear();
}

void HeldDisplay::SetCell(Cell cell, const std::string &text)
{
    if (holding_)
        kept_.push_back({Write::Kind::Cell, cell, text, 0});
    else
        target_.SetCell(cell, text);
}

void HeldDisplay::SetStatus(const std::string &text)
{
    if (holding_)
        kept_.push_back({Write::Kind::Status, Cell::Temp, text, 0});
    else
        target_.SetStatus(text);
}

void HeldDisplay::SetPeriod(int milliseconds)
{
    if (holding_)
        kept_.push_back({Write::Kind::Period, Cell::Temp, {}, milliseconds});
    else
        target_.SetPeriod(milliseconds);
}

} // namespace veltar
