// The whole program in the test's process: start-up, the event loop, the
// About box, the three ways out, the final configuration write and the
// saving of the settings; with a scripted frame library and with the unit
// simulator on a pseudo-terminal.
#include "About.h"
#include "ini_file.h"
#include "operator_radio_button.h"
#include "scripted_frame_library.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"
#include "test_veltar_main_fixture.h"
#include "veltar_main.h"
#include "veltar_program.h"
#include "window_font.h"
#include "wsp32_frame_library.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using veltar::testing::ScriptedFrameLibrary;

QApplication &App()
{
    return *qobject_cast<QApplication *>(QCoreApplication::instance());
}

TForm1 *MainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TForm1 *>(widget); form != nullptr && form->isVisible())
            return form;
    }
    return nullptr;
}

// The three ways the operator closes the main window.
enum class Exit { Button, MenuItem, CloseBox };

void Close(TForm1 &form, Exit way)
{
    switch (way) {
    case Exit::Button:
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        break;
    case Exit::MenuItem:
        form.Exit1->trigger();
        break;
    case Exit::CloseBox:
        // What the window manager's close box asks of the window.
        form.windowHandle()->close();
        break;
    }
}

const char *Name(Exit way)
{
    switch (way) {
    case Exit::Button:
        return "button";
    case Exit::MenuItem:
        return "menu item";
    case Exit::CloseBox:
        return "close box";
    }
    return "";
}

struct ErrorBoxCall
{
    QString title;
    QString text;
};

// Runs the program; `whileRunning` runs once the event loop has started,
// with the main window, and must close it.
class ProgramRun
{
public:
    ProgramRun(veltar::FrameLibrary &library, std::filesystem::path ini)
        : library_(library)
        , ini_(std::move(ini))
    { }

    int Run(const std::function<void(TForm1 &)> &whileRunning)
    {
        QTimer::singleShot(0, &App(), [&] {
            TForm1 *form = MainWindow();
            ASSERT_NE(form, nullptr);
            whileRunning(*form);
            if (MainWindow() != nullptr) {
                ADD_FAILURE() << "the window was left open";
                MainWindow()->close();
            }
        });
        return RunVeltar(
            App(), library_, {ini_, ini_}, [this](const QString &title, const QString &text) {
                errorBoxes.push_back({title, text});
            });
    }

    std::vector<ErrorBoxCall> errorBoxes;

private:
    veltar::FrameLibrary &library_;
    std::filesystem::path ini_;
};

class Program : public ::testing::Test
{
protected:
    std::filesystem::path Ini() const { return folder_ / "veltar.ini"; }

    std::vector<std::vector<std::uint8_t>> ConfigurationWrites() const
    {
        std::vector<std::vector<std::uint8_t>> writes;
        for (const auto &call : library.calls) {
            if (call.op == "TxFrame" && call.number == veltar::CmdWriteConfig)
                writes.push_back(call.payload);
        }
        return writes;
    }

    ScriptedFrameLibrary library;

private:
    TemporaryFolder folder_;
};

TEST_F(Program, StartsTitledSendsNothingBeforeTheFirstTickAndEndsWithOneWriteAndTheSave)
{
    for (const Exit way : {Exit::Button, Exit::MenuItem, Exit::CloseBox}) {
        SCOPED_TRACE(Name(way));
        library.calls.clear();
        ProgramRun program(library, Ini());
        const int code = program.Run([&](TForm1 &form) {
            EXPECT_EQ(form.windowTitle(), QStringLiteral("VELTAR-2T"));
            EXPECT_FALSE(QApplication::windowIcon().isNull());
            const auto *about = form.findChild<QDialog *>(QStringLiteral("FormAbout"));
            ASSERT_NE(about, nullptr);
            EXPECT_TRUE(about->isHidden());
            EXPECT_EQ(about->font(), WindowFont());
            EXPECT_TRUE(library.calls.empty());
            EXPECT_TRUE(form.StatusText().isEmpty());
            EXPECT_TRUE(form.Timer->isActive());
            QTest::mouseClick(form.rbUnipolar, Qt::LeftButton);
            library.calls.clear();
            Close(form, way);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(program.errorBoxes.empty());
        // Only the shutdown's write: the loop ended before any tick came.
        EXPECT_EQ(ConfigurationWrites(), (std::vector<std::vector<std::uint8_t>> {{0x40, 0, 0}}));
        const veltar::IniFile file(Ini());
        EXPECT_EQ(file.ReadInteger("Global", "Mode", -1), 0x40);
        EXPECT_EQ(file.ReadInteger("General", "COM port", -1), 0);
        EXPECT_EQ(MainWindow(), nullptr);
    }
}

TEST_F(Program, ASettingsFileThatCannotBeWrittenIsReportedInAnErrorBoxAndTheExitCodeIsZero)
{
    // A folder stands where the file should be.
    std::filesystem::create_directory(Ini());
    ProgramRun program(library, Ini());
    const int code = program.Run([](TForm1 &form) { form.Button1Click(); });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(program.errorBoxes.size(), 1U);
    EXPECT_EQ(program.errorBoxes[0].title, QStringLiteral("VELTAR-2T"));
    EXPECT_TRUE(program.errorBoxes[0].text.contains(QString::fromStdString(Ini().string())));
    EXPECT_TRUE(
        program.errorBoxes[0].text.startsWith(QStringLiteral("Не удаётся записать файл настроек")));
    // The configuration was written all the same, before the save.
    EXPECT_EQ(ConfigurationWrites().size(), 1U);
}

// The keys go in one replacement of the file: a save that cannot write all of
// them writes none, and the file stays byte for byte.
TEST_F(Program, ASaveThatFailsLeavesTheFileAsItWas)
{
    const std::string head = "[General]\r\nLeft=0221\r\nTop=0180\r\n[Pad]\r\nP=";
    std::string text = head;
    text.append(veltar::kIniFileMaxBytes - head.size() - 2, 'x');
    text += "\r\n";
    TemporaryFolder::WriteBytes(Ini(), text);
    ProgramRun program(library, Ini());
    EXPECT_EQ(program.Run([](TForm1 &form) { form.Exit1Click(); }), 0);
    ASSERT_EQ(program.errorBoxes.size(), 1U);
    EXPECT_TRUE(TemporaryFolder::ReadBytes(Ini()) == text) << "the file changed";
}

// The toolkit's own texts the operator meets (a field's context menu, the
// buttons of a message box) are Russian like the program's own.
TEST_F(Program, TheToolkitsOwnTextsAreRussianWhereQtsTranslationsAreInstalled)
{
    const QString installed
        = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
    if (!QFile::exists(installed))
        GTEST_SKIP() << "Qt's Russian translation is not installed";
    ProgramRun program(library, Ini());
    program.Run([](TForm1 &form) {
        const std::unique_ptr<QMenu> menu(form.ADC1->createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text().section(u'\t', 0, 0);
        EXPECT_TRUE(texts.contains(QStringLiteral("&Копировать")))
            << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Выделить всё")))
            << texts.join(u'|').toStdString();

        QMessageBox box(QMessageBox::Critical, QStringLiteral("VELTAR-2T"), QStringLiteral("x"),
            QMessageBox::Cancel | QMessageBox::Close);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(box.button(QMessageBox::Close)->text(), QStringLiteral("Закрыть"));
        form.Exit1Click();
    });
}

// The About box is modal; the poll timer keeps ticking behind it, and it can
// be shown again and again.
TEST_F(Program, TheAboutBoxOpensTwiceWhileTicksKeepArriving)
{
    library.responder = veltar::testing::HealthyUnit;
    int showings = 0;
    ProgramRun program(library, Ini());
    program.Run([&](TForm1 &form) {
        for (int round = 0; round < 2; ++round) {
            QTimer::singleShot(0, &form, [&] {
                auto *about = qobject_cast<TFormAbout *>(QApplication::activeModalWidget());
                ASSERT_NE(about, nullptr);
                EXPECT_TRUE(about->isVisible());
                ++showings;
                // Readings and the status line go on behind the box: a tick
                // driven here, and the timer's own.
                const std::size_t before = library.calls.size();
                form.TimerTimer();
                form.TimerTimer();
                EXPECT_EQ(form.StatusText(), QStringLiteral("VELTAR-2T V1.0"));
                EXPECT_NE(form.ADC1->text(), QStringLiteral("0"));
                const std::size_t driven = library.calls.size();
                EXPECT_GT(driven, before);
                EXPECT_TRUE(QTest::qWaitFor([&] { return library.calls.size() > driven; }, 5000));
                QTest::mouseClick(about->Button1, Qt::LeftButton);
            });
            form.About1->trigger();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        form.Exit1Click();
    });
    EXPECT_EQ(showings, 2);
}

// ---- end to end, with the unit simulator as COM1

class ProgramWithUnit : public veltar::testing::SimulatorFixture
{
protected:
    // The program leaves its port to the end of the process; here the
    // process goes on, so the port is closed after each run.
    void TearDown() override
    {
        library.CloseCOM();
        SimulatorFixture::TearDown();
    }

    std::filesystem::path Ini() const { return folder_ / "veltar.ini"; }

    // The commands the simulator received, oldest first.
    std::vector<int> Commands()
    {
        std::vector<int> commands;
        for (const auto &frame : simulator().Frames())
            commands.push_back(frame.cmd);
        return commands;
    }

    veltar::Wsp32FrameLibrary library;

private:
    TemporaryFolder folder_;
};

TEST_F(ProgramWithUnit, ReadingsFlowAndEveryWayOutWritesTheConfigurationOnceThenSaves)
{
    simulator().SetInputVoltage(1, 0.5);
    simulator().SetInputVoltage(2, -1.25);
    simulator().SetTemperature(21.5);
    for (const Exit way : {Exit::Button, Exit::MenuItem, Exit::CloseBox}) {
        SCOPED_TRACE(Name(way));
        TemporaryFolder::WriteBytes(Ini(),
            "[General]\r\nCOM port=1\r\nUseT=1\r\n[Global]\r\nMode=0\r\nGain1=0\r\nGain2=0\r\n");
        simulator().ClearLog();
        ProgramRun program(library, Ini());
        const int code = program.Run([&](TForm1 &form) {
            // Start-up opened the port and sent nothing.
            EXPECT_EQ(form.OpenPort(), 1);
            EXPECT_FALSE(simulator().WaitForFrames(1, std::chrono::milliseconds(100)));

            form.TimerTimer(); // the bring-up
            EXPECT_EQ(Commands(), (std::vector<int> {3, 4}));
            EXPECT_EQ(form.StatusText(), QStringLiteral("VELTAR-2T V1.0"));
            form.TimerTimer(); // the first poll
            EXPECT_NEAR(form.ADC1->text().toDouble(), 0.5, 1e-3);
            EXPECT_NEAR(form.ADC2->text().toDouble(), -1.25, 1e-3);
            EXPECT_NEAR(form.Temp->text().toDouble(), 21.5, 0.5);
            EXPECT_EQ(form.Code1->text().size(), 6);
            if (const char *path = std::getenv("VELTAR_SCREENSHOT"); path && way == Exit::Button) {
                EXPECT_TRUE(form.grab().save(QString::fromUtf8(path)));
            }

            QTest::mouseClick(form.rbBufferEnable, Qt::LeftButton);
            QTest::mouseClick(form.cbTestADC2, Qt::LeftButton);
            simulator().ClearLog();
            Close(form, way);
        });
        library.CloseCOM();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(program.errorBoxes.empty());

        // Exactly one configuration write since, the last frame; a poll tick
        // that fell due as the window closed may stand before it.
        const auto frames = simulator().Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().cmd, veltar::CmdWriteConfig);
        EXPECT_EQ(frames.back().payload, (std::vector<std::uint8_t> {0x10, 0x00, 0x08}));
        const auto writes = std::count_if(frames.begin(), frames.end(),
            [](const auto &frame) { return frame.cmd == veltar::CmdWriteConfig; });
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(simulator().Configuration().mode, 0x10);

        const veltar::IniFile file(Ini());
        EXPECT_EQ(file.ReadInteger("General", "COM port", -1), 1);
        EXPECT_EQ(file.ReadInteger("Global", "Mode", -1), 0x10);
        EXPECT_EQ(file.ReadInteger("Global", "Gain2", -1), 0x08);
        EXPECT_TRUE(file.ReadBool("General", "UseT", false));
    }
}

TEST_F(ProgramWithUnit, AStartWithoutAPortReportsNoLinkFromTheFirstTick)
{
    ProgramRun program(library, Ini());
    program.Run([&](TForm1 &form) {
        EXPECT_EQ(form.OpenPort(), 0);
        form.TimerTimer();
        EXPECT_EQ(form.StatusText(), QStringLiteral("Нет связи с устройством"));
        EXPECT_EQ(form.ADC1->text(), QStringLiteral("0"));
        form.Button1Click();
    });
    EXPECT_TRUE(simulator().Frames().empty());
}

} // namespace
