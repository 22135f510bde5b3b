// The whole program and the stop signals: SIGTERM, SIGINT and SIGHUP close it
// as its close button does (a running recording ends whole, the settings are
// saved), and a second signal while it closes ends it at once.
#include "fake_operator_dialogs.h"
#include "operator_radio_button.h"
#include "scripted_frame_library.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"
#include "test_veltar_main_fixture.h"
#include "veltar_main.h"
#include "veltar_program.h"
#include "wsp32_frame_library.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using veltar::testing::FakeOperatorDialogs;

TForm1 *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TForm1 *>(widget); form != nullptr && form->isVisible())
            return form;
    }
    return nullptr;
}

// Runs the program on `library` and `ini`; once its event loop runs, starts
// a recording into `csv`, changes the polarity, drives two ticks and sends
// `signal` to the process. The window must then close by itself.
int RunAndSignal(veltar::FrameLibrary &library, const std::filesystem::path &ini,
    const std::filesystem::path &csv, int signal, std::vector<QString> &errorBoxes)
{
    FakeOperatorDialogs dialogs;
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    QTimer::singleShot(0, qApp, [&] {
        TForm1 *form = MainWindow();
        ASSERT_NE(form, nullptr);
        form->TimerTimer(); // the bring-up
        auto *start = form->findChild<QAction *>(QStringLiteral("StartRecording1"));
        ASSERT_NE(start, nullptr);
        start->trigger();
        QTest::mouseClick(form->rbUnipolar, Qt::LeftButton);
        form->TimerTimer();
        form->TimerTimer();
        ::kill(::getpid(), signal);
        // A window still open long after the signal is a failure.
        QTimer::singleShot(5000, qApp, [] {
            if (TForm1 *open = MainWindow()) {
                ADD_FAILURE() << "the signal did not close the window";
                open->close();
            }
        });
    });
    auto &app = *qobject_cast<QApplication *>(QCoreApplication::instance());
    return RunVeltar(
        app, library, {ini, ini},
        [&](const QString &, const QString &text) { errorBoxes.push_back(text); }, &dialogs);
}

class ProgramSignals : public veltar::testing::SimulatorFixture
{
protected:
    TemporaryFolder folder;
};

TEST_F(ProgramSignals, EachStopSignalClosesTheProgramWithTheRecordingWholeAndTheSettingsSaved)
{
    const struct
    {
        int signal;
        const char *name;
    } signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &[signal, name] : signals) {
        SCOPED_TRACE(name);
        const auto ini = folder / (std::string(name) + ".ini");
        const auto csv = folder / (std::string(name) + ".csv");
        TemporaryFolder::WriteBytes(ini, "[General]\r\nCOM port=1\r\nUseT=1\r\n");
        veltar::Wsp32FrameLibrary library;
        std::vector<QString> errorBoxes;
        EXPECT_EQ(RunAndSignal(library, ini, csv, signal, errorBoxes), 0);
        library.CloseCOM();
        EXPECT_TRUE(errorBoxes.empty());

        const std::string rows = TemporaryFolder::ReadBytes(csv);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3); // the header and two rows
        auto sidecarPath = csv;
        const std::string sidecar
            = TemporaryFolder::ReadBytes(sidecarPath.replace_extension(".json"));
        EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos) << sidecar;
        EXPECT_NE(sidecar.find("\"rows\": 2"), std::string::npos) << sidecar;
        const std::string settings = TemporaryFolder::ReadBytes(ini);
        EXPECT_NE(settings.find("COM port=1"), std::string::npos) << settings;
        EXPECT_NE(settings.find("Mode=64"), std::string::npos) << settings; // unipolar
        EXPECT_NE(settings.find("[History]"), std::string::npos) << settings;
    }
}

// The close hangs in the final configuration write; a second signal sent
// while it hangs ends the process by that signal, before the settings are
// saved. The recording had ended whole before the write.
TEST(ProgramSignalsWhileClosing, ASecondSignalEndsTheProgramAtOnce)
{
    // The child runs in a fresh copy of this binary (fork alone is unsafe with
    // the toolkit's threads), which finds the folder in the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char *FolderVariable = "VELTAR_TEST_SECOND_SIGNAL_FOLDER";
    std::optional<TemporaryFolder> owned;
    std::filesystem::path folder;
    if (const char *inherited = std::getenv(FolderVariable)) {
        folder = inherited;
    } else {
        owned.emplace();
        folder = owned->Path();
        ::setenv(FolderVariable, folder.c_str(), 1);
    }
    const auto ini = folder / "veltar.ini";
    const auto csv = folder / "second.csv";
    const std::string before = "[General]\r\nCOM port=1\r\n";
    if (owned)
        TemporaryFolder::WriteBytes(ini, before);
    const auto runAndHang = [&] {
        veltar::testing::ScriptedFrameLibrary library;
        bool closing = false;
        library.responder = [&](std::uint8_t cmd, const std::vector<std::uint8_t> &payload) {
            if (cmd == veltar::CmdWriteConfig && MainWindow() == nullptr && !closing) {
                closing = true;
                ::kill(::getpid(), SIGTERM);
                std::this_thread::sleep_for(std::chrono::seconds(10));
            }
            return veltar::testing::HealthyUnit(cmd, payload);
        };
        std::vector<QString> errorBoxes;
        RunAndSignal(library, ini, csv, SIGTERM, errorBoxes);
        std::_Exit(0);
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(runAndHang(), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(TemporaryFolder::ReadBytes(ini), before) << "the settings were saved after all";
    auto sidecarPath = csv;
    const std::string sidecar = TemporaryFolder::ReadBytes(sidecarPath.replace_extension(".json"));
    EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos) << sidecar;
    ::unsetenv(FolderVariable);
}

} // namespace
