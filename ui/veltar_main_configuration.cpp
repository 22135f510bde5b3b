// The configuration controls and the configuration record, both ways.
#include "operator_radio_button.h"
#include "veltar_main.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using veltar::GainBit::IndexMask;
using veltar::GainBit::TestMode;

namespace ModeBit = veltar::ModeBit;

// Positions of cbFreequ's items.
constexpr int Rate3_75HzItem = 0;
constexpr int Rate7_5HzItem = 1;
constexpr int Rate15HzItem = 2;

// Checks the button of a pair that the state names; its partner unchecks.
void SetPair(QRadioButton *whenSet, QRadioButton *whenClear, bool set)
{
    (set ? whenSet : whenClear)->setChecked(true);
}

std::uint8_t Bit(bool on, std::uint8_t bit)
{
    return on ? bit : std::uint8_t {0};
}

// A list's position as gain index bits; nothing while no item is selected.
std::uint8_t GainIndex(const QComboBox *list)
{
    const int position = list->currentIndex();
    return position < 0 ? std::uint8_t {0} : static_cast<std::uint8_t>(position & IndexMask);
}

} // namespace

void TForm1::ShowConfiguration()
{
    Populating = 1;
    const veltar::DeviceConfig record = config_;

    SetPair(rbBufferEnable, rbBufferDisable, (record.Mode & ModeBit::BufferOn) != 0);
    // The range cannot be changed here: the window always shows ±2.5 V.
    SetPair(rbRangeL, rbRangeH, false);
    SetPair(rbUnipolar, rbBipolar, (record.Mode & ModeBit::Unipolar) != 0);
    SetPair(rbFmod256, rbFmod128, (record.Mode & ModeBit::ModClock256) != 0);

    cbFreequ->setCurrentIndex(Rate15HzItem);
    if ((record.Mode & ModeBit::Rate3_75Hz) != 0)
        cbFreequ->setCurrentIndex(Rate3_75HzItem);
    if ((record.Mode & ModeBit::Rate7_5Hz) != 0)
        cbFreequ->setCurrentIndex(Rate7_5HzItem);

    cbChanal1->setCurrentIndex(record.Gain1 & IndexMask);
    cbChanal2->setCurrentIndex(record.Gain2 & IndexMask);
    // The test boxes show the test mode the unit is set to, so that the bit
    // survives the next rebuild of the record.
    cbTestADC1->setChecked((record.Gain1 & TestMode) != 0);
    cbTestADC2->setChecked((record.Gain2 & TestMode) != 0);

    Populating = 0;
}

veltar::DeviceConfig TForm1::RecordFromControls() const
{
    veltar::DeviceConfig record;
    record.Mode |= Bit(rbBufferEnable->isChecked(), ModeBit::BufferOn);
    record.Mode |= Bit(rbRangeL->isChecked(), ModeBit::RangeLow);
    record.Mode |= Bit(rbUnipolar->isChecked(), ModeBit::Unipolar);
    record.Mode |= Bit(rbFmod256->isChecked(), ModeBit::ModClock256);
    record.Gain1 |= Bit(cbTestADC1->isChecked(), TestMode);
    record.Gain2 |= Bit(cbTestADC2->isChecked(), TestMode);
    record.Mode |= Bit(cbFreequ->currentIndex() == Rate3_75HzItem, ModeBit::Rate3_75Hz);
    record.Mode |= Bit(cbFreequ->currentIndex() == Rate7_5HzItem, ModeBit::Rate7_5Hz);
    record.Gain1 |= GainIndex(cbChanal1);
    record.Gain2 |= GainIndex(cbChanal2);
    return record;
}

void TForm1::ApplyConfiguration()
{
    if (Populating != 0)
        return;
    config_ = RecordFromControls();
    veltar::ReplyHeader header;
    for (const std::string &text :
        veltar::WriteConfiguration(commands_, config_, header, statusTexts_))
        SetStatus(text);
}
