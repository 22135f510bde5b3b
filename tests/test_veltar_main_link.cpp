// The main window on a link it does not own, as the program builds it: the
// window shows and drives the link, and the link outlives the window.
#include "link_session.h"
#include "recording_display.h"
#include "test_veltar_main_fixture.h"

#include <QLineEdit>

namespace veltar::testing {
namespace {

using LinkOfTheProgram = WindowTest;

TEST_F(LinkOfTheProgram, TheWindowShowsAndDrivesItAndItOutlivesTheWindow)
{
    library.responder = HealthyUnit;
    LinkSession link(library, ".");
    {
        TForm1 form(link, Location());
        form.COM2Click();
        EXPECT_EQ(form.OpenPort(), 2);
        form.TimerTimer(); // the bring-up
        EXPECT_TRUE(link.LinkReady());
        EXPECT_TRUE(form.LinkReady());
        form.TimerTimer(); // a poll
        EXPECT_EQ(form.Code1->text(), QStringLiteral("123456"));
        EXPECT_EQ(form.StatusText(), QStringLiteral("VELTAR-2T V1.0"));
        ASSERT_TRUE(form.FormDestroy());
    }
    // The configuration the window rebuilt at its end stays with the link,
    // which goes on for whoever shows it next.
    RecordingDisplay display;
    link.BindDisplay(&display);
    link.Tick();
    EXPECT_EQ(display.cells[Cell::Code1], "123456");
    link.BindDisplay(nullptr);
    link.Tick(); // shown nowhere, and nothing touched
    EXPECT_EQ(display.cells[Cell::Code1], "123456");
}

} // namespace
} // namespace veltar::testing
