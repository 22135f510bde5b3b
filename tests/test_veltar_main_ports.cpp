// The Port menu: probing the four ports at every opening, choosing a port,
// closing it, and the stored port opened at start-up.
#include "test_veltar_main_fixture.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <vector>

namespace {

using veltar::testing::WindowTest;

class PortMenu : public WindowTest
{
protected:
    // The operator opens the Port menu.
    void OpenMenu() { Q_EMIT Form().Port1->aboutToShow(); }

    // AccessCOM probes in call order. library.calls is never cleared here, so probes from earlier
    // openings stay in the list until a test clears it.
    std::vector<std::string> Probes() const
    {
        std::vector<std::string> names;
        for (const auto &call : library.calls) {
            if (call.op == "AccessCOM")
                names.push_back(call.name);
        }
        return names;
    }
    // "COM1" to "COM4" with "+" for an enabled item and "*" for a marked one,
    // then ClosePort1 as "close" or "-".
    std::string Items()
    {
        std::string text;
        // Only the four menu ports are listed. A port beyond COM4 that is open shows only through
        // "close". For example, "COM1+ COM2+* COM3 COM4 close" means COM2 is open and marked, COM1
        // can be opened, and COM3 and COM4 cannot.
        for (QAction *item : {Form().COM1, Form().COM2, Form().COM3, Form().COM4}) {
            text += item->objectName().toStdString();
            text += item->isEnabled() ? "+" : "";
            text += item->isChecked() ? "*" : "";
            text += " ";
        }
        return text + (Form().ClosePort1->isEnabled() ? "close" : "-");
    }
    std::vector<std::string> PortCalls() const
    {
        std::vector<std::string> calls;
        // Open and close calls keep their order, so tests can check that the old port closes
        // before the new one opens. Other calls are skipped.
        for (const auto &call : library.calls) {
            if (call.op == "OpenCOM")
                calls.push_back("open " + call.name + " " + std::to_string(call.number));
            if (call.op == "CloseCOM")
                calls.push_back("close");
        }
        return calls;
    }
    // One tick with a healthy unit brings the link up.
    void BringLinkUp()
    {
        // The responder must be set before the tick, so the bring-up exchange gets its answers.
        library.responder = veltar::testing::HealthyUnit;
        Form().TimerTimer();
        // An ASSERT in a helper returns only from the helper. The calling test goes on after a
        // failure here.
        ASSERT_TRUE(Form().LinkReady());
    }
};

TEST_F(PortMenu, EveryOpeningProbesAllFourPortsAndShowsWhatCanBeOpened)
{
    Create();
    // Ports not listed here fail their probe.
    library.accessible = {{"COM1", true}, {"COM3", true}};
    OpenMenu();
    EXPECT_EQ(Probes(), (std::vector<std::string> {"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(Items(), "COM1+ COM2 COM3+ COM4 -");

    library.accessible = {{"COM2", true}};
    OpenMenu();
    // Four probes per opening, with nothing cleared in between: 4 + 4 = 8.
    EXPECT_EQ(Probes().size(), 8U);
    EXPECT_EQ(Items(), "COM1 COM2+ COM3 COM4 -");
    // Probing never opens or closes a port.
    EXPECT_TRUE(PortCalls().empty());
}

TEST_F(PortMenu, TheOpenPortIsMarkedAndChoosableWhateverItsProbeSays)
{
    WriteSettings("[General]\nCOM port=2\n");
    Create();
    // The probe of the port the window holds fails because the window holds it. The item must
    // still be enabled and marked.
    library.accessible = {{"COM1", true}}; // COM2 is in use, by us
    OpenMenu();
    EXPECT_EQ(Items(), "COM1+ COM2+* COM3 COM4 close");
    EXPECT_EQ(Probes(), (std::vector<std::string> {"COM1", "COM2", "COM3", "COM4"}));
}

// Only a greyed-out item tells why its port cannot be opened, in its caption
// and, at more length, in its tooltip; an openable port keeps its caption.
TEST_F(PortMenu, AGreyedOutPortSaysWhyItCannotBeOpened)
{
    using veltar::PortState;
    const struct
    {
        PortState state;
        const char *caption;
        const char *tooltipStart;
    } cases[] = {
        {PortState::Absent, "COM&3 (нет устройства)", "Устройство не найдено"},
        {PortState::Busy, "COM&3 (занят)", "Порт занят другой программой"},
        {PortState::Denied, "COM&3 (нет доступа)", "Нет прав на открытие порта"},
        {PortState::Failed, "COM&3 (не открывается)", "Порт не удаётся открыть"},
    };
    WriteSettings("[General]\nCOM port=2\n");
    Create();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // Clears earlier calls, so asked below counts only this opening's state queries.
        library.calls.clear();
        // COM2 is open and refuses a second open: it stays choosable, unexplained.
        library.accessible = {{"COM1", true}};
        // COM2's Busy state belongs to the window's own open port and must add nothing to its
        // caption. COM4 has neither access nor a listed state, and its caption matches the Absent
        // case.
        library.portStates = {{"COM2", PortState::Busy}, {"COM3", c.state}};
        OpenMenu();
        EXPECT_EQ(Items(), "COM1+ COM2+* COM3 COM4 close");
        EXPECT_EQ(Form().COM1->text(), QStringLiteral("COM&1"));
        EXPECT_EQ(Form().COM2->text(), QStringLiteral("COM&2"));
        EXPECT_EQ(Form().COM3->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(Form().COM4->text(), QStringLiteral("COM&4 (нет устройства)"));
        // An openable port has no explanation: its tooltip is either plain or empty.
        EXPECT_TRUE(
            Form().COM1->toolTip() == QStringLiteral("COM1") || Form().COM1->toolTip().isEmpty());
        EXPECT_TRUE(Form().COM3->toolTip().startsWith(QString::fromUtf8(c.tooltipStart)));
        std::vector<std::string> asked;
        for (const auto &call : library.calls) {
            if (call.op == "PortStateCOM")
                asked.push_back(call.name);
        }
        // The state is asked only for ports that failed the probe and are not open: COM3 and COM4,
        // never COM1 or the open COM2.
        EXPECT_EQ(asked, (std::vector<std::string> {"COM3", "COM4"}));
    }
#if defined(Q_OS_LINUX)
    // On Linux the menu shows its tooltips. A denied port names the dialout group, the usual group
    // for serial device access there.
    EXPECT_TRUE(Form().Port1->toolTipsVisible());
    library.portStates = {{"COM3", PortState::Denied}};
    OpenMenu();
    EXPECT_TRUE(Form().COM3->toolTip().contains(QStringLiteral("dialout")));
#endif

    // Once the ports can be opened, the four captions are as they were.
    library.accessible = {{"COM1", true}, {"COM2", true}, {"COM3", true}, {"COM4", true}};
    OpenMenu();
    EXPECT_EQ(Items(), "COM1+ COM2+* COM3+ COM4+ close");
    for (QAction *item : {Form().COM1, Form().COM2, Form().COM3, Form().COM4}) {
        // QAction derives a tooltip from its text without the & when none is set, so a tooltip
        // equal to the object name means the explanation was removed. For example, COM3 gets
        // caption COM&3 and tooltip COM3.
        EXPECT_EQ(item->text(), QStringLiteral("COM&") + item->objectName().back());
        EXPECT_EQ(item->toolTip(), item->objectName()) << "no tooltip of its own";
    }
}

TEST_F(PortMenu, ChoosingAnotherPortClosesTheOpenOneFirstAndRestartsTheLink)
{
    WriteSettings("[General]\nCOM port=2\n");
    Create();
    BringLinkUp();
    library.accessible = {{"COM1", true}, {"COM2", true}, {"COM3", true}};
    OpenMenu();
    // The first open call is the start-up open of the stored COM2.
    Form().COM3->trigger();
    EXPECT_EQ(
        PortCalls(), (std::vector<std::string> {"open COM2 19200", "close", "open COM3 19200"}));
    EXPECT_EQ(Form().OpenPort(), 3);
    // The link is reset, so the next tick runs the bring-up on COM3.
    EXPECT_FALSE(Form().LinkReady());
    // The chosen item does not mark itself; the next opening marks it.
    EXPECT_EQ(Items(), "COM1+ COM2+* COM3+ COM4 close");
    OpenMenu();
    EXPECT_EQ(Items(), "COM1+ COM2+ COM3+* COM4 close");
}

TEST_F(PortMenu, APortThatFailsToOpenLeavesNoPortOpen)
{
    WriteSettings("[General]\nCOM port=1\n");
    Create();
    // COM4 passes its probe but fails to open.
    library.openable = {{"COM4", false}};
    library.accessible = {{"COM4", true}};
    OpenMenu();
    Form().COM4->trigger();
    EXPECT_EQ(
        PortCalls(), (std::vector<std::string> {"open COM1 19200", "close", "open COM4 19200"}));
    // The old port was already closed before the failed open, so no port remains open.
    EXPECT_EQ(Form().OpenPort(), 0);
    EXPECT_FALSE(Form().LinkReady());
    OpenMenu();
    // After the failure nothing is marked and ClosePort1 is disabled, while COM4 is still offered.
    EXPECT_EQ(Items(), "COM1 COM2 COM3 COM4+ -");
}

TEST_F(PortMenu, ChoosingTheOpenPortReopensNothingButRestartsTheLink)
{
    WriteSettings("[General]\nCOM port=1\n");
    Create();
    BringLinkUp();
    OpenMenu();
    Form().COM1->trigger();
    // Only the start-up open: choosing the port that is already open neither closes nor reopens
    // it.
    EXPECT_EQ(PortCalls(), (std::vector<std::string> {"open COM1 19200"}));
    EXPECT_EQ(Form().OpenPort(), 1);
    EXPECT_FALSE(Form().LinkReady());
    // The next tick brings the link up on it again.
    library.calls.clear();
    Form().TimerTimer();
    EXPECT_EQ(library.Ops().front(), "PurgeCOM");
    // The tick starts with a purge and sends the bring-up commands, not the poll's {6, 7} seen
    // when the port is closed.
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {3, 4}));
}

TEST_F(PortMenu, ClosingThePortRemovesTheMarksAndLetsTheNextTickPoll)
{
    WriteSettings("[General]\nCOM port=3\n");
    Create();
    library.accessible = {{"COM3", true}};
    OpenMenu();
    EXPECT_EQ(Items(), "COM1 COM2 COM3+* COM4 close");
    Form().ClosePort1->trigger();
    EXPECT_EQ(PortCalls(), (std::vector<std::string> {"open COM3 19200", "close"}));
    EXPECT_EQ(Form().OpenPort(), 0);
    // Closing the port leaves the link flag as it was; only the next tick clears it.
    EXPECT_TRUE(Form().LinkReady());
    // ClosePort1 stays enabled until the next opening refreshes the items.
    EXPECT_EQ(Items(), "COM1 COM2 COM3+ COM4 close");
    OpenMenu();
    EXPECT_EQ(Items(), "COM1 COM2 COM3+ COM4 -");
    // The next tick polls: no bring-up, the closed port answers nothing.
    library.calls.clear();
    Form().TimerTimer();
    // Commands 6 and 7 are the same ones a poll on a live link sends. With the port closed,
    // nothing answers and the link drops.
    EXPECT_EQ(library.CommandsSent(), (std::vector<std::uint8_t> {6, 7}));
    EXPECT_FALSE(Form().LinkReady());
}

struct StoredPortCase
{
    const char *value;
    std::vector<std::string> calls;
    std::uint8_t open;
    const char *items; // at the first opening, no port accessible
};

// The stored value keeps its low eight bits. For example, 258 = 0x102 opens COM2, and -1 opens
// COM255. Ports beyond COM4 are opened but never marked. Both 0 and a non-number open nothing.
TEST_F(PortMenu, TheStoredPortIsOpenedAtStartUpByItsLowEightBits)
{
    const StoredPortCase cases[] = {
        {"0", {}, 0, "COM1 COM2 COM3 COM4 -"},
        {"258", {"open COM2 19200"}, 2, "COM1 COM2+* COM3 COM4 close"},
        {"7", {"open COM7 19200"}, 7, "COM1 COM2 COM3 COM4 close"},
        {"-1", {"open COM255 19200"}, 255, "COM1 COM2 COM3 COM4 close"},
        {"12", {"open COM12 19200"}, 12, "COM1 COM2 COM3 COM4 close"},
        {"abc", {}, 0, "COM1 COM2 COM3 COM4 -"},
    };
    for (const StoredPortCase &c : cases) {
        SCOPED_TRACE(c.value);
        library.calls.clear();
        // CRLF line endings, to show that such files are read too.
        WriteSettings(std::string("[General]\r\nCOM port=") + c.value + "\r\n");
        Create();
        EXPECT_EQ(PortCalls(), c.calls);
        EXPECT_EQ(Form().OpenPort(), c.open);
        // Start-up only opens the port; nothing is sent until the first tick.
        EXPECT_TRUE(library.CommandsSent().empty());
        OpenMenu();
        EXPECT_EQ(Items(), c.items);
    }
}

TEST_F(PortMenu, APortOutsideTheMenuIsClosedByClosePort)
{
    WriteSettings("[General]\nCOM port=7\n");
    Create();
    Form().ClosePort1->trigger();
    // A port with no menu item is still closed by ClosePort1.
    EXPECT_EQ(PortCalls(), (std::vector<std::string> {"open COM7 19200", "close"}));
    EXPECT_EQ(Form().OpenPort(), 0);
}

TEST_F(PortMenu, AStoredPortThatFailsToOpenShowsNothingUntilTheFirstTick)
{
    library.openable = {{"COM2", false}};
    WriteSettings("[General]\nCOM port=2\n");
    Create();
    EXPECT_EQ(Form().OpenPort(), 0);
    // A failed start-up open writes no status. The no-link message comes only from the tick.
    EXPECT_TRUE(Form().StatusText().isEmpty());
    Form().TimerTimer();
    EXPECT_EQ(Form().StatusText(), QStringLiteral("Нет связи с устройством"));
}

} // namespace
