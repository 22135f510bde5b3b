// The settings file through the window: what start-up takes from it, where
// the window first appears, and what FormDestroy writes back.
#include "ini_file.h"
#include "operator_radio_button.h"
#include "test_veltar_main_fixture.h"
#include "window_placement.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using veltar::testing::WindowTest;
using Bytes = std::vector<std::uint8_t>;

// The seven keys the program keeps.
struct Saved
{
    // Each key is read as a 32-bit integer, with -999 for a missing key, so a key that was never
    // written fails against any real expectation.
    std::int32_t left, top, port, mode, gain1, gain2;
    bool useT;
};

// Left, Top, COM port and UseT are in General; Mode, Gain1 and Gain2 are in Global. A missing UseT
// reads as false.
Saved ReadSaved(const std::filesystem::path &path)
{
    const veltar::IniFile file(path);
    constexpr std::int32_t missing = -999;
    return {file.ReadInteger("General", "Left", missing),
        file.ReadInteger("General", "Top", missing),
        file.ReadInteger("General", "COM port", missing),
        file.ReadInteger("Global", "Mode", missing), file.ReadInteger("Global", "Gain1", missing),
        file.ReadInteger("Global", "Gain2", missing), file.ReadBool("General", "UseT", false)};
}

// Compares field by field, so a failure names the key that differs.
void ExpectSaved(const Saved &actual, const Saved &expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.port, expected.port);
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.gain1, expected.gain1);
    EXPECT_EQ(actual.gain2, expected.gain2);
    EXPECT_EQ(actual.useT, expected.useT);
}

using SettingsFile = WindowTest;

TEST_F(SettingsFile, WithoutAFileTheDefaultsApplyAndTheExitWritesAllSevenKeys)
{
    TForm1 &form = Create();
    // The default position when no Left or Top is stored.
    EXPECT_EQ(form.pos(), QPoint(221, 180));
    EXPECT_EQ(form.OpenPort(), 0);
    EXPECT_EQ(form.Configuration().Mode, 0);
    EXPECT_EQ(form.Configuration().Gain1, 0);
    EXPECT_EQ(form.Configuration().Gain2, 0);
    EXPECT_FALSE(form.cbUseT->isChecked());
    EXPECT_FALSE(form.LinkReady());
    // With no port stored, start-up makes no library call at all, not even a probe.
    EXPECT_TRUE(library.calls.empty());

    EXPECT_TRUE(form.FormDestroy());
    ExpectSaved(ReadSaved(IniPath()), {221, 180, 0, 0, 0, 0, false});
    const std::string text = ReadSettings();
    // All seven lines are written, with the boolean stored as 0 or 1.
    for (const char *line :
        {"Left=221", "Top=180", "COM port=0", "Mode=0", "Gain1=0", "Gain2=0", "UseT=0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

struct LoadCase
{
    const char *settings;
    int mode, gain1, gain2;
    bool useT;
};

TEST_F(SettingsFile, StoredBytesAreCutToTheirLowEightBitsAndUseTIsAnyNonZeroInteger)
{
    // Mode=300 gives 300 & 0xFF = 44. Gain1=-1 gives 255. Hex 0x0B and $40 are read as 11 and 64.
    // Non-numbers and empty values read as 0. UseT needs an integer: 2 and -1 are true, the word
    // true is false. A leading space before 64 is accepted.
    const LoadCase cases[] = {
        {"[Global]\nMode=300\nGain1=-1\nGain2=0x0B\n[General]\nUseT=2\n", 44, 255, 11, true},
        {"[Global]\nMode=$40\nGain1=abc\nGain2=\n[General]\nUseT=-1\n", 64, 0, 0, true},
        {"[General]\nUseT=true\n[Global]\nMode= 64\n", 64, 0, 0, false},
        {"[General]\nUseT=0\n", 0, 0, 0, false},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        TForm1 &form = Create();
        EXPECT_EQ(form.Configuration().Mode, c.mode);
        EXPECT_EQ(form.Configuration().Gain1, c.gain1);
        EXPECT_EQ(form.Configuration().Gain2, c.gain2);
        EXPECT_EQ(form.cbUseT->isChecked(), c.useT);
    }
    // Loading the settings sends no command to the unit, in any case.
    EXPECT_TRUE(library.CommandsSent().empty());
}

// The exit writes the record rebuilt from the controls, once, and saves it:
// bits that no control carries are gone after one run; unused lines stay.
TEST_F(SettingsFile, TheExitWritesTheRecordRebuiltFromTheControlsAndSavesIt)
{
    // A comment line, a key the program does not keep and a whole foreign section, each of which
    // must survive the save.
    WriteSettings("; kept\r\n[General]\r\nLeft=200\r\nTop=150\r\nCOM port=3\r\nUseT=1\r\n"
                  "Other=x\r\n[Global]\r\nMode=143\r\nGain1=251\r\nGain2=8\r\n[Mine]\r\nA=1\r\n");
    library.responder = veltar::testing::HealthyUnit;
    TForm1 &form = Create();
    EXPECT_TRUE(library.CommandsSent().empty());
    // Start-up keeps the stored byte unchanged; it is rebuilt from the controls only at exit.
    EXPECT_EQ(form.Configuration().Mode, 143);

    EXPECT_TRUE(form.FormDestroy());
    // 143 = 0x8F: 7.5 Hz shown, range, 0x08 and 0x80 dropped.
    EXPECT_EQ(ConfigurationWrites(), std::vector<Bytes>({{0x01, 0x0B, 0x08}}));
    ExpectSaved(ReadSaved(IniPath()), {200, 150, 3, 0x01, 0x0B, 0x08, true});
    const std::string text = ReadSettings();
    for (const char *kept : {"; kept", "Other=x", "[Mine]", "A=1"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // The port is left open for the end of the process.
    EXPECT_EQ(library.Ops().back(), "RxFrame");
}

TEST_F(SettingsFile, TheExitSavesTheStateTheOperatorLeft)
{
    WriteSettings("[General]\nCOM port=2\n");
    TForm1 &form = Create();
    form.cbUseT->setChecked(true);
    form.rbUnipolar->setChecked(true);
    // After the port is closed, COM port is saved as 0.
    form.ClosePort1Click();
    EXPECT_TRUE(form.FormDestroy());
    // Checking rbUnipolar gives Mode 0x40, and the position is still the default.
    ExpectSaved(ReadSaved(IniPath()), {221, 180, 0, 0x40, 0, 0, true});
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenFailsTheSave)
{
    // A directory where the file belongs makes the write fail.
    std::filesystem::create_directory(IniPath());
    TForm1 &form = Create();
    EXPECT_FALSE(form.FormDestroy());
    // The failed save keeps the same path and does not remove the directory.
    EXPECT_EQ(form.SettingsPath(), IniPath());
    EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
}

// The file may not grow beyond its limit. The keys go in one replacement of
// the file, so a save that cannot write them all writes none of them.
TEST_F(SettingsFile, ASaveThatCannotWriteEveryKeyLeavesTheFileAsItWas)
{
    const std::string head = "[General]\r\nLeft=0221\r\nTop=0180\r\n[Pad]\r\nP=";
    const std::string tail = "\r\n";
    std::string text = head;
    // Pads the file to exactly kIniFileMaxBytes. Any key the save adds would push it over the
    // limit.
    text.append(veltar::kIniFileMaxBytes - head.size() - tail.size(), 'x');
    text += tail;
    ASSERT_EQ(text.size(), veltar::kIniFileMaxBytes);
    WriteSettings(text);

    TForm1 &form = Create();
    // Left=0221 and Top=0180 are read as 221 and 180 despite the leading zeros.
    EXPECT_EQ(form.pos(), QPoint(221, 180));
    EXPECT_FALSE(form.FormDestroy());
    // EXPECT_TRUE on == avoids printing the huge file when the check fails.
    EXPECT_TRUE(ReadSettings() == text) << "the file changed";
}

// An installed program's file is carried over to the per-user place first;
// where that fails the save fails and nothing is written.
TEST_F(SettingsFile, ASaveWhoseFileCannotBeCarriedOverFails)
{
    WriteSettings("[General]\nLeft=10\n[Mine]\nA=1\n");
    const std::filesystem::path blocked = IniPath().parent_path() / "blocked";
    TemporaryFolder::WriteBytes(blocked, "a file where a folder belongs");
    // The second path lies below a regular file, so its folders cannot be created.
    TForm1 form(library, {IniPath(), blocked / "veltar" / "veltar.ini"}, ".");
    EXPECT_FALSE(form.FormDestroy());
    EXPECT_EQ(ReadSettings(), "[General]\nLeft=10\n[Mine]\nA=1\n");
    // The blocking file is left as it was.
    EXPECT_EQ(TemporaryFolder::ReadBytes(blocked), "a file where a folder belongs");
}

struct PlacementCase
{
    const char *what;
    QPoint stored;
    QSize frame;
    QList<QRect> screens;
    QPoint expected;
};

// The frame is 553x397. On the 1920x1080 screen, the farthest place it fits is (1920-553,
// 1080-397) = (1367, 683), and the centre is (1367/2, 683/2) = (683, 341). Across two screens, the
// desktop's bounding box is 3200x1080, giving (1323, 341). Extreme coordinates must be centred
// without overflow. On a 400x300 desktop the centre would be (-76, -48), and the result is (0, 0).
TEST(FirstPlacement, TheStoredPositionWhenTheWholeFrameIsOnAScreenElseCentred)
{
    const QRect hd(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    const QSize frame(553, 397);
    const PlacementCase cases[] = {
        {"on the screen", {221, 180}, frame, {hd}, {221, 180}},
        {"touching the far corner", {1367, 683}, frame, {hd}, {1367, 683}},
        {"one pixel off the right edge", {1368, 683}, frame, {hd}, {683, 341}},
        {"above the top", {221, -1}, frame, {hd}, {683, 341}},
        {"on the second screen", {2000, 100}, frame, {hd, right}, {2000, 100}},
        {"across two screens", {1800, 100}, frame, {hd, right}, {1323, 341}},
        {"far away", {2147483647, 2147483647}, frame, {hd}, {683, 341}},
        {"far to the left", {-2147483647 - 1, 0}, frame, {hd}, {683, 341}},
        {"a desktop smaller than the window", {0, 0}, frame, {{0, 0, 400, 300}}, {0, 0}},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstPlacement(c.stored, c.frame, c.screens), c.expected);
    }
}

TEST_F(SettingsFile, AWindowStoredOffTheScreensIsCentredAndThatPlaceIsSaved)
{
    WriteSettings("[General]\nLeft=-5000\nTop=70000\n");
    TForm1 &form = Create();
    // The expected centre uses the whole virtual desktop and the real frame size, as
    // FirstPlacement does.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QSize frame = form.frameGeometry().size();
    const QPoint centred(
        (desktop.width() - frame.width()) / 2, (desktop.height() - frame.height()) / 2);
    EXPECT_EQ(form.pos(), centred);
    EXPECT_TRUE(form.FormDestroy());
    // The centred position, not the stored one, is what the exit saves.
    ExpectSaved(ReadSaved(IniPath()), {centred.x(), centred.y(), 0, 0, 0, 0, false});
}

} // namespace
