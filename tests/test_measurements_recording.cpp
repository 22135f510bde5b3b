// Recording from the window against the unit simulator: the file holds what
// the headless recorder writes for the same ticks, across a port change and
// a silent unit, and is whole at the end or after a write failure.
#include "csv_format.h"
#include "fake_operator_dialogs.h"
#include "measurements.h"
#include "recording_session.h"
#include "row_builder.h"
#include "simulator_fixture.h"
#include "temporary_folder.h"
#include "veltar_main.h"
#include "veltar_program.h"
#include "wsp32_frame_library.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

// Passes each tick on to the measurements and keeps a copy of its outcome.
class TickTee final : public veltar::TickObserver
{
public:
    explicit TickTee(veltar::TickObserver &next)
        : next_(next)
    { }
    void TickDone(const veltar::TickOutcome &tick) override
    {
        ticks.push_back(tick);
        next_.TickDone(tick);
    }
    std::vector<veltar::TickOutcome> ticks;

private:
    veltar::TickObserver &next_;
};

// The file the headless recorder writes for these ticks: the header, then a
// line for each row they make, counted from the first row.
std::string ExpectedFile(const std::vector<veltar::TickOutcome> &ticks)
{
    veltar::record::RowBuilder builder;
    std::string text(veltar::record::CsvHeader);
    text += '\n';
    for (const auto &tick : ticks) {
        if (const auto row = builder.Build(tick))
            text += veltar::record::CsvLine(*row);
    }
    return text;
}

class RecordingFromTheWindow : public veltar::testing::SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        if (IsSkipped())
            return;
        TemporaryFolder::WriteBytes(
            folder_ / "veltar.ini", "[General]\r\nCOM port=1\r\nUseT=1\r\n");
        const veltar::SettingsLocation location {folder_ / "veltar.ini", folder_ / "veltar.ini"};
        form_ = std::make_unique<TForm1>(library_, location, ".");
        measurements_ = std::make_unique<veltar::Measurements>(*form_, location, dialogs);
        tee_ = std::make_unique<TickTee>(*measurements_);
        form_->SetTickObserver(tee_.get());
    }
    void TearDown() override
    {
        measurements_.reset();
        form_.reset();
        library_.CloseCOM();
        SimulatorFixture::TearDown();
    }

    TForm1 &Form() { return *form_; }
    veltar::Measurements &Kept() { return *measurements_; }
    std::filesystem::path Csv() const { return folder_ / "run.csv"; }

    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            form_->TimerTimer();
    }
    // Starts a recording into run.csv; the ticks from now on belong to it.
    void Start()
    {
        dialogs.files.push_back(QString::fromStdString(Csv().string()));
        Kept().StartRecording();
        ASSERT_TRUE(Kept().Recording());
        tee_->ticks.clear();
    }
    const std::vector<veltar::TickOutcome> &Recorded() const { return tee_->ticks; }

    veltar::testing::FakeOperatorDialogs dialogs;

private:
    TemporaryFolder folder_;
    veltar::Wsp32FrameLibrary library_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<veltar::Measurements> measurements_;
    std::unique_ptr<TickTee> tee_;
};

TEST_F(RecordingFromTheWindow, WritesWhatTheRecorderWouldAcrossAPortChangeAndASilentUnit)
{
    simulator().SetInputVoltage(1, 0.75);
    simulator().SetInputVoltage(2, -0.5);
    Ticks(2); // bring-up and a poll, before the recording
    Start();
    Ticks(2); // two rows
    Form().COM2Click(); // no such port: bring-ups without a port
    Ticks(2);
    Form().COM1Click();
    Ticks(2); // a bring-up with its identity (no row), a poll
    simulator().SetSilent(true);
    Ticks(2); // a poll without replies, a bring-up without one
    simulator().SetSilent(false);
    Ticks(2);
    EXPECT_EQ(Kept().Session()->Rows(), 8);
    Kept().Finish(); // the exit: the recording ends before the settings are saved
    EXPECT_FALSE(Kept().Recording());

    const std::string text = TemporaryFolder::ReadBytes(Csv());
    EXPECT_EQ(text, ExpectedFile(Recorded()));
    EXPECT_NE(text.find(",ok,\n"), std::string::npos);
    EXPECT_NE(text.find(",no_link,"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    const std::string sidecar = TemporaryFolder::ReadBytes(Csv().parent_path() / "run.json");
    EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos);
    EXPECT_NE(sidecar.find("\"rows\": 8"), std::string::npos);
    EXPECT_NE(sidecar.find("\"program\": \"veltar\""), std::string::npos);
    EXPECT_NE(sidecar.find("COM1"), std::string::npos);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(RecordingFromTheWindow, AnExistingFileIsReplacedOnlyWhenTheOperatorSaysSo)
{
    TemporaryFolder::WriteBytes(Csv(), "precious\n");
    dialogs.files.push_back(QString::fromStdString(Csv().string()));
    dialogs.replace = false;
    Kept().StartRecording();
    EXPECT_FALSE(Kept().Recording());
    EXPECT_EQ(TemporaryFolder::ReadBytes(Csv()), "precious\n");
    dialogs.replace = true;
    Start();
    Ticks(2);
    Kept().StopRecording();
    EXPECT_EQ(TemporaryFolder::ReadBytes(Csv()), ExpectedFile(Recorded()));
    EXPECT_EQ(dialogs.replaceAsked.size(), 2U);
}

// The file system refuses more bytes (a full disk, emulated with the file
// size limit): the recording stops with every row before intact, and the
// operator is told in a message box, not on the status line.
TEST_F(RecordingFromTheWindow, AWriteFailureKeepsTheRowsWrittenAndShowsAMessageBox)
{
    Ticks(2);
    Start();
    Ticks(3);
    const std::string before = TemporaryFolder::ReadBytes(Csv());
    const QString status = Form().StatusText();

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Ticks(1);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(Kept().Recording());
    EXPECT_FALSE(Kept().StopRecording1->isEnabled());
    EXPECT_TRUE(dialogs.errors.empty()); // told once the tick has ended
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_EQ(dialogs.errors[0].title, QStringLiteral("Запись остановлена"));
    EXPECT_TRUE(dialogs.errors[0].text.contains(QString::fromStdString(Csv().string())));
    EXPECT_TRUE(dialogs.errors[0].text.contains(QStringLiteral("3 строк")));
    EXPECT_EQ(TemporaryFolder::ReadBytes(Csv()), before);
    EXPECT_EQ(before, ExpectedFile({Recorded().begin(), Recorded().begin() + 3}));
    EXPECT_EQ(Form().StatusText(), status);
    // Ticks go on; nothing more is written.
    Ticks(1);
    EXPECT_EQ(TemporaryFolder::ReadBytes(Csv()), before);
}

// The rows are all in the file, but the sidecar cannot be replaced at the
// stop: the operator is told, and the file stays whole.
TEST_F(RecordingFromTheWindow, AStopThatCannotCloseTheRecordingWholeIsTold)
{
    Ticks(2);
    Start();
    Ticks(2);
    const std::string before = TemporaryFolder::ReadBytes(Csv());

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 64; // smaller than any sidecar
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Kept().StopRecording();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(Kept().Recording());
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_EQ(dialogs.errors[0].title, QStringLiteral("Запись не закрыта"));
    EXPECT_EQ(TemporaryFolder::ReadBytes(Csv()), before);
    EXPECT_EQ(before, ExpectedFile(Recorded()));
}

// The whole program: a recording started from the menu is closed and whole
// when the operator closes the main window, and the [History] keys are saved.
class RecordingAtExit : public veltar::testing::SimulatorFixture
{
protected:
    TemporaryFolder folder;
};

TEST_F(RecordingAtExit, TheFileAndItsSidecarAreWholeWhenTheProgramEnds)
{
    const auto ini = folder / "veltar.ini";
    const auto csv = folder / "exit.csv";
    TemporaryFolder::WriteBytes(ini, "[General]\r\nCOM port=1\r\nUseT=1\r\n");
    veltar::testing::FakeOperatorDialogs dialogs;
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    veltar::Wsp32FrameLibrary library;
    std::vector<QString> errorBoxes;
    long long rows = 0;
    QTimer::singleShot(0, qApp, [&] {
        TForm1 *form = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<TForm1 *>(widget))
                form = candidate;
        }
        ASSERT_NE(form, nullptr);
        auto *start = form->findChild<QAction *>(QStringLiteral("StartRecording1"));
        ASSERT_NE(start, nullptr);
        form->TimerTimer();
        start->trigger();
        form->TimerTimer();
        form->TimerTimer();
        rows = 2;
        form->close();
    });
    auto &app = *qobject_cast<QApplication *>(QCoreApplication::instance());
    EXPECT_EQ(
        RunVeltar(
            app, library, {ini, ini},
            [&](const QString &, const QString &text) { errorBoxes.push_back(text); }, &dialogs),
        0);
    library.CloseCOM();
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> result;
        const std::string text = TemporaryFolder::ReadBytes(csv);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()); // no torn last line
        return result;
    }();
    ASSERT_EQ(static_cast<long long>(lines.size()), rows + 1);
    EXPECT_EQ(lines[0], veltar::record::CsvHeader);
    EXPECT_NE(lines[2].find(",ok,"), std::string::npos);
    const std::string sidecar = TemporaryFolder::ReadBytes(folder / "exit.json");
    EXPECT_NE(sidecar.find("\"finished\": true"), std::string::npos);
    EXPECT_NE(sidecar.find("\"stop_reason\": \"exit\""), std::string::npos);
    const std::string settings = TemporaryFolder::ReadBytes(ini);
    EXPECT_NE(settings.find("[History]"), std::string::npos);
    EXPECT_NE(settings.find("COM port=1"), std::string::npos);
}

} // namespace
