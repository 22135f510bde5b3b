// The Port menu: probing, opening and closing the serial port.
#include "port_state_texts.h"
#include "veltar_main.h"

#include <QAction>
#include <QMenu>

#include <array>
#include <string>

namespace {

// "COM" followed by the number in decimal without leading zeros.
std::string PortName(std::uint8_t n)
{
    return "COM" + std::to_string(n);
}

} // namespace

void TForm1::Port1Click()
{
    const std::array<QAction *, 4> items {COM1, COM2, COM3, COM4};
    // Every port is probed at every opening, the open one included; the open
    // port stays choosable whatever its probe says. A greyed-out item tells
    // why its port cannot be opened.
    for (std::uint8_t n = 1; n <= items.size(); ++n) {
        const std::string name = PortName(n);
        const bool choosable = library_.AccessCOM(name.c_str()) || CurrentPort == n;
        const veltar::PortState state
            = choosable ? veltar::PortState::Openable : library_.PortStateCOM(name.c_str());
        QAction *item = items[n - 1];
        item->setEnabled(choosable);
        item->setText(PortItemCaption(n, state));
        item->setToolTip(PortItemToolTip(state));
    }
    MarkPortItems(CurrentPort);
    ClosePort1->setEnabled(CurrentPort != 0);
}

void TForm1::MarkPortItems(std::uint8_t marked)
{
    markedPortItem_ = marked;
    const std::array<QAction *, 4> items {COM1, COM2, COM3, COM4};
    for (std::uint8_t n = 1; n <= items.size(); ++n)
        items[n - 1]->setChecked(marked == n);
}

void TForm1::SelectPort(std::uint8_t n)
{
    if (n == CurrentPort)
        return;
    if (CurrentPort != 0)
        link_.ClosePort();
    CurrentPort = 0;
    if (link_.OpenPort(PortName(n)))
        CurrentPort = n;
}

// A chosen item does not mark itself: the marks stay as the last opening of
// the menu set them until the next opening.
void TForm1::ChoosePort(std::uint8_t n)
{
    MarkPortItems(markedPortItem_);
    pollCycle_.LinkReady = false;
    SelectPort(n);
}

void TForm1::COM1Click()
{
    ChoosePort(1);
}

void TForm1::COM2Click()
{
    ChoosePort(2);
}

void TForm1::COM3Click()
{
    ChoosePort(3);
}

void TForm1::COM4Click()
{
    ChoosePort(4);
}

void TForm1::ClosePort1Click()
{
    link_.ClosePort();
    CurrentPort = 0;
    MarkPortItems(0);
    pollCycle_.LinkReady = true;
}
