// The configuration controls: the record shown in them, the record rebuilt
// from them and written to the unit, and what the status line reports.
#include "operator_radio_button.h"
#include "test_veltar_main_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <string>
#include <vector>

namespace {

using veltar::testing::ScriptedFrameLibrary;
using veltar::testing::WindowTest;
using Bytes = std::vector<std::uint8_t>;

// Mode, Gain1 and Gain2 go in decimal with CRLF line ends, e.g. Settings(0x10, 0, 0) writes
// "Mode=16".
std::string Settings(int mode, int gain1, int gain2)
{
    return "[Global]\r\nMode=" + std::to_string(mode) + "\r\nGain1=" + std::to_string(gain1)
        + "\r\nGain2=" + std::to_string(gain2) + "\r\n";
}

// The operator picks an item from the open list, even the one shown.
void ChooseItem(QComboBox *list, int index)
{
    // Going through the open list and Return makes it an operator activation, so even the item
    // already shown counts as a choice. The "same gain chosen again" case relies on this.
    list->showPopup();
    QAbstractItemView *view = list->view();
    view->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

class ConfigurationControls : public WindowTest
{
protected:
    TForm1 &Start(const std::string &settings)
    {
        // The settings must be on disk before Create, since the window loads them while it is
        // built.
        WriteSettings(settings);
        TForm1 &form = Create();
        form.show();
        QApplication::setActiveWindow(&form);
        // An active window is needed for the focus and key presses the tests send.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // Set after Create, so the tests' own commands get a healthy unit's answers.
        library.responder = veltar::testing::HealthyUnit;
        return form;
    }
};

struct ShownCase
{
    int mode, gain1, gain2;
    const char *rate;
    bool bufferOn, unipolar, fmod256;
    const char *gain1Item, *gain2Item;
    bool test1, test2;
};

TEST_F(ConfigurationControls, TheStoredRecordIsShownInTheControlsWithoutSendingAnything)
{
    // Gain fields worked through: 0x0B is 0x08 | 3, giving item "8" with the test box on; 0xF5 has
    // low bits 5, item "32", and bit 3 clear, so no test.
    const ShownCase cases[] = {
        {0x00, 0x00, 0x00, "15 Hz", false, false, false, "1", "1", false, false},
        {0x02, 0x07, 0x01, "3.75 Hz", false, false, false, "128", "2", false, false},
        {0x03, 0x00, 0x00, "7.5 Hz", false, false, false, "1", "1", false, false}, // 0x01 wins
        {0x04, 0x00, 0x00, "15 Hz", false, false, false, "1", "1", false, false}, // ±2.5 В still
        {0x71, 0x0B, 0x08, "7.5 Hz", true, true, true, "8", "1", true, true},
        {0x88, 0xF5, 0xF0, "15 Hz", false, false, false, "32", "1", false, false}, // unused bits
    };
    for (const ShownCase &c : cases) {
        SCOPED_TRACE(c.mode);
        // Cleared before each window is built, so CommandsSent shows only what this window sent.
        library.calls.clear();
        TForm1 &form = Start(Settings(c.mode, c.gain1, c.gain2));
        EXPECT_EQ(form.cbFreequ->currentText(), QString::fromUtf8(c.rate));
        EXPECT_EQ(form.rbBufferEnable->isChecked(), c.bufferOn);
        EXPECT_EQ(form.rbBufferDisable->isChecked(), !c.bufferOn);
        // The range pair shows the high range whatever the mode byte holds.
        EXPECT_TRUE(form.rbRangeH->isChecked());
        EXPECT_FALSE(form.rbRangeL->isChecked());
        EXPECT_EQ(form.rbUnipolar->isChecked(), c.unipolar);
        EXPECT_EQ(form.rbBipolar->isChecked(), !c.unipolar);
        EXPECT_EQ(form.rbFmod256->isChecked(), c.fmod256);
        EXPECT_EQ(form.rbFmod128->isChecked(), !c.fmod256);
        EXPECT_EQ(form.cbChanal1->currentText(), QString::fromUtf8(c.gain1Item));
        EXPECT_EQ(form.cbChanal2->currentText(), QString::fromUtf8(c.gain2Item));
        EXPECT_EQ(form.cbTestADC1->isChecked(), c.test1);
        EXPECT_EQ(form.cbTestADC2->isChecked(), c.test2);
        // Shown, not rebuilt: the record keeps every loaded bit until a change.
        EXPECT_EQ(form.Configuration().Mode, c.mode);
        EXPECT_EQ(form.Configuration().Gain1, c.gain1);
        EXPECT_TRUE(library.CommandsSent().empty());
    }
}

struct ChangeCase
{
    const char *what;
    int mode, gain1, gain2; // the stored record
    std::function<void(TForm1 &)> change;
    Bytes payload; // the one configuration write
};

TEST_F(ConfigurationControls, EveryChangeRebuildsTheWholeRecordAndWritesItOnce)
{
    // Worked example for unipolar: 0x8B is 0x80|0x08|0x02|0x01. The rebuild drops 0x80, 0x08 and
    // 0x02, keeps 0x01 for 7.5 Hz and adds 0x40, giving 0x41. For 0xFB, item 3 plus the test bit
    // 0x08 makes 0x0B.
    const ChangeCase cases[] = {
        {"buffer on", 0x00, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbBufferEnable, Qt::LeftButton); }, {0x10, 0, 0}},
        {"unipolar clears 0x80, 0x08 and 3.75 Hz beside 7.5 Hz", 0x8B, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbUnipolar, Qt::LeftButton); }, {0x41, 0, 0}},
        {"the range bit goes with the next rebuild", 0x04, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbFmod256, Qt::LeftButton); }, {0x20, 0, 0}},
        {"bipolar again", 0x40, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbBipolar, Qt::LeftButton); }, {0x00, 0, 0}},
        {"fosc/128 again", 0x20, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbFmod128, Qt::LeftButton); }, {0x00, 0, 0}},
        {"buffer off again", 0x10, 0, 0,
            [](TForm1 &f) { QTest::mouseClick(f.rbBufferDisable, Qt::LeftButton); }, {0x00, 0, 0}},
        {"the same gain chosen again keeps the test bit, clears bits 4 to 7", 0, 0xFB, 0xA2,
            [](TForm1 &f) { ChooseItem(f.cbChanal1, 3); }, {0, 0x0B, 0x02}},
        {"a test box unchecked", 0, 0x0B, 0,
            [](TForm1 &f) { QTest::mouseClick(f.cbTestADC1, Qt::LeftButton); }, {0, 0x03, 0}},
        {"a test box checked", 0, 0, 0x06,
            [](TForm1 &f) { QTest::mouseClick(f.cbTestADC2, Qt::LeftButton); }, {0, 0, 0x0E}},
        {"3.75 Hz", 0x10, 0, 0, [](TForm1 &f) { ChooseItem(f.cbFreequ, 0); }, {0x12, 0, 0}},
        {"7.5 Hz from the keyboard", 0, 0, 0,
            [](TForm1 &f) {
                // Mode 0 shows 15 Hz, and one step up is 7.5 Hz, bit 0x01.
                f.cbFreequ->setFocus();
                QTest::keyClick(f.cbFreequ, Qt::Key_Up);
            },
            {0x01, 0, 0}},
        {"gain 128 on channel 2", 0, 0, 0, [](TForm1 &f) { ChooseItem(f.cbChanal2, 7); },
            {0, 0, 0x07}},
        {"an arrow key moves the check within a pair", 0, 0, 0,
            [](TForm1 &f) {
                f.rbBipolar->setFocus();
                // Up on bipolar moves the check to unipolar, so the mode byte gains 0x40.
                QTest::keyClick(f.rbBipolar, Qt::Key_Up);
            },
            {0x40, 0, 0}},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.what);
        library.calls.clear();
        TForm1 &form = Start(Settings(c.mode, c.gain1, c.gain2));
        c.change(form);
        // Posted events must run before counting, or a write queued by the change would be missed.
        ProcessEvents();
        // Exactly one write, so a change that toggles two buttons of a pair must not send twice.
        // The record then holds what was sent.
        EXPECT_EQ(ConfigurationWrites(), std::vector<Bytes>({c.payload}));
        EXPECT_EQ(form.Configuration().Mode, c.payload[0]);
        EXPECT_EQ(form.Configuration().Gain1, c.payload[1]);
        EXPECT_EQ(form.Configuration().Gain2, c.payload[2]);
    }
}

TEST_F(ConfigurationControls, ClicksThatChangeNothingOfTheRecordSendNothing)
{
    // Mode 0x10 has the buffer on, bipolar and fosc/128 checked, so each button below is already
    // the checked one of its pair.
    TForm1 &form = Start(Settings(0x10, 0, 0));
    // The checked button of each pair, by mouse and by the space key.
    for (QRadioButton *checked : {static_cast<QRadioButton *>(form.rbBufferEnable),
             static_cast<QRadioButton *>(form.rbBipolar),
             static_cast<QRadioButton *>(form.rbFmod128)}) {
        SCOPED_TRACE(checked->objectName().toStdString());
        QTest::mouseClick(checked, Qt::LeftButton);
        checked->setFocus();
        QTest::keyClick(checked, Qt::Key_Space);
        EXPECT_TRUE(checked->isChecked());
    }
    // The disabled range pair cannot be clicked.
    QTest::mouseClick(form.rbRangeL, Qt::LeftButton);
    EXPECT_FALSE(form.rbRangeL->isChecked());
    // The thermometer box is no configuration control.
    QTest::mouseClick(form.cbUseT, Qt::LeftButton);
    // Two clicks put the box back as it was; neither may send a command.
    QTest::mouseClick(form.cbUseT, Qt::LeftButton);
    ProcessEvents();
    EXPECT_TRUE(library.CommandsSent().empty());
    EXPECT_EQ(form.Configuration().Mode, 0x10);
}

TEST_F(ConfigurationControls, SettingControlsFromCodeWritesNothing)
{
    TForm1 &form = Start(Settings(0, 0, 0));
    form.rbUnipolar->setChecked(true);
    form.cbTestADC1->setChecked(true);
    // Index 0 is 3.75 Hz; with the others it gives 0x52 below: 0x40 unipolar, 0x10 from the click
    // and 0x02.
    form.cbFreequ->setCurrentIndex(0);
    form.cbChanal2->setCurrentIndex(5);
    ProcessEvents();
    EXPECT_TRUE(library.CommandsSent().empty());
    // The next operator change carries all of them.
    QTest::mouseClick(form.rbBufferEnable, Qt::LeftButton);
    // Gain1 becomes 0x08 from the test box; Gain2 is 0x05, from index 5.
    EXPECT_EQ(ConfigurationWrites(), std::vector<Bytes>({{0x52, 0x08, 0x05}}));
}

// One notch of the mouse wheel over the middle of `widget`, delivered as
// the windowing system delivers it (focus handling and propagation included).
void TurnWheel(QWidget *widget, int notches)
{
    const QPointF middle = QRectF(widget->rect()).center();
    // -120 is one notch in Qt's units, so the sign of `notches` sets the direction.
    QWheelEvent event(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120 * notches),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A wheel turned while the pointer crosses a list must not reconfigure a
// unit that may be measuring; a list the operator has focused takes it.
TEST_F(ConfigurationControls, TheWheelChangesAListOnlyWhileItHasTheFocus)
{
    TForm1 &form = Start(Settings(0, 2, 2));
    for (QComboBox *list : {form.cbFreequ, form.cbChanal1, form.cbChanal2}) {
        SCOPED_TRACE(list->objectName().toStdString());
        library.calls.clear();
        // Focus is put on another widget first, so the list starts without it.
        form.ADC1->setFocus();
        const int before = list->currentIndex();
        TurnWheel(list, 1);
        // Turning both ways means a list that took the wheel would still have sent writes, even
        // with its index back where it was.
        TurnWheel(list, -1);
        ProcessEvents();
        EXPECT_EQ(list->currentIndex(), before);
        EXPECT_FALSE(list->hasFocus()) << "the wheel gave the focus";
        EXPECT_TRUE(ConfigurationWrites().empty());

        // A click or Tab still gives the focus; then the wheel selects.
        EXPECT_EQ(list->focusPolicy() & Qt::StrongFocus, Qt::StrongFocus);
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus());
        // At the last item it turns back, so there is always a neighbouring item to move to.
        TurnWheel(list, list->currentIndex() == list->count() - 1 ? -1 : 1);
        ProcessEvents();
        EXPECT_NE(list->currentIndex(), before);
        EXPECT_EQ(ConfigurationWrites().size(), 1U);
    }
}

struct ReplyCase
{
    const char *what;
    // The result of each send in order; the first is for the unipolar write, the second for the
    // bipolar one.
    std::deque<bool> sends;
    std::vector<ScriptedFrameLibrary::Reply> replies;
    const char *status; // the status line after the second write
};

// Two writes: the first leaves RxData as its reply left it, the second is
// judged on what stands there after its own send and receive.
TEST_F(ConfigurationControls, TheStatusLineReportsTheWriteAsTheReplyIsJudged)
{
    using Lib = ScriptedFrameLibrary;
    // In every case the first write is sent and answered alike. Only the second send result and
    // reply vary.
    const ReplyCase cases[] = {
        {"echoed, status 0: the line is left as it was", {true, true},
            {Lib::Answer(4, {0}), Lib::Answer(4, {0})}, "earlier text"},
        {"send and receive fail, nothing left over", {true, false},
            {Lib::Answer(4, {0}), Lib::Silence()}, "Ошибка обмена с устройством"},
        {"send and receive fail after a busy reply", {true, false},
            {Lib::Answer(4, {2}), Lib::Silence()}, "Устройство занято"},
        {"send fails, the reply still comes", {true, false},
            {Lib::Answer(4, {0}), Lib::Answer(4, {0})}, "Нет связи с устройством"},
        {"busy", {true, true}, {Lib::Answer(4, {0}), Lib::Answer(4, {2})}, "Устройство занято"},
        {"wrong echo", {true, true}, {Lib::Answer(4, {0}), Lib::Answer(6, {0})},
            "Ошибка обмена с устройством"},
        {"wrong echo and not ready", {true, true}, {Lib::Answer(4, {0}), Lib::Answer(5, {3})},
            "Устройство не готово"},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.what);
        TForm1 &form = Start(Settings(0, 0, 0));
        // Without a responder, replies come only from the scripted list, in order.
        library.responder = nullptr;
        library.sendResults = c.sends;
        library.replies.assign(c.replies.begin(), c.replies.end());
        QTest::mouseClick(form.rbUnipolar, Qt::LeftButton);
        // Set between the writes, so the first case shows that a good reply leaves the line as it
        // was.
        form.SetStatus("earlier text");
        QTest::mouseClick(form.rbBipolar, Qt::LeftButton);
        EXPECT_EQ(form.StatusText().toStdString(), c.status);
        EXPECT_EQ(ConfigurationWrites().size(), 2U);
        // A write leaves the link flags alone.
        EXPECT_FALSE(form.LinkReady());
        // Cleared after each case so the next case's ConfigurationWrites counts only its own two
        // writes.
        library.calls.clear();
    }
}

} // namespace
