/*
 * Drives Reviews the way the operator does. Each test writes a CSV recording, and sometimes its
 * JSON sidecar, into a temporary folder, opens it, and waits for LoadEnded. It then checks the
 * review window, the error dialogs or the load state. Reviews is built on fake operator dialogs,
 * so the errors shown and the files offered for choosing are plain lists the tests fill and read.
 * The last test drives SpanFiguresWorker alone. It checks that only the most recent span asked for
 * is answered, with figures equal to ones worked out directly.
 */
#include "code_histogram.h"
#include "fake_operator_dialogs.h"
#include "noise_table.h"
#include "recording_reader.h"
#include "review_chart.h"
#include "review_figures.h"
#include "review_window.h"
#include "reviews.h"
#include "span_figures.h"
#include "span_figures_worker.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

using veltar::testing::FakeOperatorDialogs;

constexpr const char *Header
    = "time_utc,elapsed_s,ch1_V,ch1_code,ch2_V,ch2_code,temp_C,config,status,message\n";

// `rows` rows at 2 Hz, both channels and the temperature.
std::string Rows(int rows)
{
    std::string text;
    char line[160];
    for (int i = 0; i < rows; ++i) {
        // Row i lies i/2 s into the recording. For i = 3 the time field ends in 01.500Z and
        // elapsed is 1.500. The channel 1 code is 0x200000 + 111 % 11 = 0x200001, the channel 2
        // code is 0x100000 + 159 % 17 = 0x100006, and the temperature is 23.3.
        std::snprintf(line, sizeof line,
            "2026-12-17T09:%02d:%02d.%03dZ,%d.%03d,0.500000000,0x%06X,,0x%06X,23.%d,0x000000,ok,\n",
            (i / 120) % 60, (i / 2) % 60, (i % 2) * 500, i / 2, (i % 2) * 500,
            0x200000 + (i * 37) % 11, 0x100000 + (i * 53) % 17, i % 10);
        text += line;
    }
    return text;
}

class ReviewWindows : public ::testing::Test
{
protected:
    QString Write(const std::string &name, const std::string &text)
    {
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed on.
        std::ofstream(folder.Path() / name) << text;
        return QString::fromStdString((folder.Path() / name).string());
    }
    // Opens path and waits until its load has ended.
    void OpenAndWait(const QString &path)
    {
        // The spy is made before Open because a load can end before Open returns. In that case the
        // count already shows it; otherwise wait runs the event loop for up to 20 s.
        QSignalSpy ended(&reviews, &veltar::Reviews::LoadEnded);
        reviews.Open(path);
        ASSERT_TRUE(ended.count() > 0 || ended.wait(20000));
    }

    TemporaryFolder folder;
    FakeOperatorDialogs dialogs;
    // Declared after dialogs, which it is built on, so it is destroyed first and never outlives
    // them.
    veltar::Reviews reviews {dialogs};
};

TEST_F(ReviewWindows, AFileOpensWithItsFiguresAndSidecar)
{
    const QString path = Write("run.csv", Header + Rows(200));
    // The sidecar shares the CSV's stem; its identity and start time are what the header label and
    // the chart title below are expected to show.
    Write("run.json",
        R"({"identity": "VELTAR-2T v1.07", "start_utc": "2026-12-17T09:00:00.000Z",)"
        R"( "configuration": {"mode": "0x00", "gain1": "0x00", "gain2": "0x00"}})");
    OpenAndWait(path);
    veltar::ReviewWindow *window = reviews.WindowFor(path);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("run.csv")));
    EXPECT_EQ(window->HeaderLabel->text(),
        QStringLiteral("VELTAR-2T v1.07, начало 2026-12-17T09:00:00.000Z"));
    EXPECT_EQ(
        window->Chart->View().title, QStringLiteral("VELTAR-2T v1.07, 2026-12-17T09:00:00.000Z"));
    // The table and histogram are checked only after this wait for the window's figures succeeds.
    ASSERT_TRUE(veltar::testing::WaitForFigures(*window));
    // The same figures, worked out here over rows 0 to 200 (the whole file), give the counts the
    // table's cells should show.
    const auto figures = veltar::record::SpanFigures(window->Recording(), {0, 200});
    const auto sets = figures.ChannelSets();
    ASSERT_EQ(sets.size(), 2U);
    EXPECT_EQ(window->Figures->Cell(0, 1), QString::number(sets[0].figures.count));
    EXPECT_EQ(window->Figures->Cell(0, 2), QString::number(sets[1].figures.count));
    EXPECT_EQ(window->Histogram1->Codes().size(), 200U);
    window->grab(); // paints from the summary without fault

    // Opening it again raises the same window and loads nothing.
    reviews.Open(path);
    EXPECT_FALSE(reviews.Loading(path));
    EXPECT_EQ(reviews.WindowFor(path), window);
}

TEST_F(ReviewWindows, AMalformedFileGivesTheLineAndNoWindow)
{
    const QString path = Write(
        "bad.csv", Header + Rows(1) + "2026-12-17T09:00:01.000Z,one,,,,,,0x000000,ok,\n" + Rows(1));
    OpenAndWait(path);
    EXPECT_EQ(reviews.WindowFor(path), nullptr);
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_TRUE(dialogs.errors[0].text.contains(QStringLiteral("bad.csv")));
    EXPECT_TRUE(dialogs.errors[0].text.contains(QStringLiteral("line 3, elapsed_s: \"one\"")))
        << dialogs.errors[0].text.toStdString();
}

TEST_F(ReviewWindows, ALoadCanBeCancelled)
{
    // Larger than one piece of the reader, so that the worker asks to go on.
    const QString path = Write("long.csv", Header + Rows(120000));
    QSignalSpy ended(&reviews, &veltar::Reviews::LoadEnded);
    reviews.Open(path);
    ASSERT_TRUE(reviews.Loading(path));
    ASSERT_NE(reviews.ProgressFor(path), nullptr);
    // findChild returns the first QPushButton under the progress dialog, which is the cancel
    // button whose caption is checked next.
    auto *cancel = reviews.ProgressFor(path)->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Отмена"));
    cancel->click();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_FALSE(reviews.Loading(path));
    EXPECT_EQ(reviews.WindowFor(path), nullptr);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ReviewWindows, AFileChosenInTheDialogOpens)
{
    const QString path = Write("chosen.csv", Header + Rows(10));
    dialogs.files.push_back(path);
    QSignalSpy ended(&reviews, &veltar::Reviews::LoadEnded);
    reviews.AskAndOpen(nullptr);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_NE(reviews.WindowFor(path), nullptr);
    reviews.AskAndOpen(nullptr); // cancelled: nothing happens
}

// Spans asked for one after another: only the last one's figures arrive,
// the same as worked out on the spot; one asked for later arrives too.
TEST(SpanFiguresWorker, TheLatestSpanWinsAndStaleFiguresAreDropped)
{
    veltar::record::RecordingReader reader;
    ASSERT_TRUE(reader.Feed(Header + Rows(3000)));
    auto read = reader.Finish();
    ASSERT_TRUE(read) << read.Message();
    const auto recording
        = std::make_shared<const veltar::record::LoadedRecording>(std::move(read).Value());
    veltar::SpanFiguresWorker worker(recording);
    std::vector<std::shared_ptr<const veltar::ReviewSpanFigures>> arrived;
    QObject::connect(&worker, &veltar::SpanFiguresWorker::Ready,
        [&arrived](std::shared_ptr<const veltar::ReviewSpanFigures> figures) {
            arrived.push_back(std::move(figures));
        });
    EXPECT_FALSE(worker.Pending());
    worker.Request({0, 3000});
    // Time to work it out and send it, while this thread takes no events:
    // it arrives after the later requests, stale.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    worker.Request({100, 2500});
    worker.Request({200, 900});
    EXPECT_TRUE(worker.Pending());
    // qWaitFor runs the event loop while it waits, which is what lets Ready reach the lambda.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Pending(); }, 60000));
    QTest::qWait(100); // room for a stale result to arrive, which it must not
    ASSERT_EQ(arrived.size(), 1U);
    const auto expected = veltar::ComputeReviewSpanFigures(*recording, {200, 900});
    EXPECT_EQ(arrived[0]->span.begin, 200U);
    EXPECT_EQ(arrived[0]->span.end, 900U);
    ASSERT_EQ(arrived[0]->sets.size(), expected.sets.size());
    EXPECT_EQ(arrived[0]->lastSets[0].count, expected.lastSets[0].count);
    EXPECT_EQ(arrived[0]->codes[1], expected.codes[1]);

    // A request made after the worker is idle again is answered as well, giving a second entry.
    worker.Request({0, 10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker.Pending(); }, 60000));
    ASSERT_EQ(arrived.size(), 2U);
    EXPECT_EQ(arrived[1]->span.end, 10U);
}

} // namespace
