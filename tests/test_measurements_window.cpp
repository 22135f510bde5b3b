// The menu "Измерения", the history window against the poll cycle on a
// scripted unit, and the [History] settings.
#include "code_histogram.h"
#include "csv_format.h"
#include "event_counter.h"
#include "history_chart.h"
#include "history_settings.h"
#include "history_window.h"
#include "noise_spectra_plots.h"
#include "noise_table.h"
#include "test_measurements_fixture.h"
#include "text_lines.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>

namespace {

using veltar::HistorySettings;
using veltar::HistorySpan;
using veltar::testing::MeasurementsTest;

void ChooseItem(QComboBox *list, int index)
{
    list->showPopup();
    QAbstractItemView *view = list->view();
    view->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

QChar AccessKey(const QString &caption)
{
    const qsizetype at = caption.indexOf(u'&');
    return at < 0 || at + 1 >= caption.size() ? QChar() : caption.at(at + 1).toLower();
}

using veltar::testing::Lines;

using MeasurementsMenu = MeasurementsTest;

TEST_F(MeasurementsMenu, SitsBetweenPortAndHelpWithItsItemsShortcutsAndUniqueAccessKeys)
{
    veltar::Measurements &kept = Attach();
    TForm1 &form = Form();
    QStringList bar;
    std::set<QChar> barKeys;
    for (QAction *item : form.MainMenu1->actions()) {
        bar << item->text();
        EXPECT_TRUE(barKeys.insert(AccessKey(item->text())).second) << item->text().toStdString();
    }
    EXPECT_EQ(bar,
        QStringList(
            {QStringLiteral("&Порт"), QStringLiteral("&Измерения"), QStringLiteral("&Справка")}));
    EXPECT_EQ(form.MainMenu1->actions().at(1)->menu(), kept.Measurements1);

    const QList<QAction *> items = kept.Measurements1->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0), kept.History1);
    EXPECT_TRUE(items.at(1)->isSeparator());
    EXPECT_EQ(items.at(2), kept.StartRecording1);
    EXPECT_EQ(items.at(3), kept.StopRecording1);
    EXPECT_EQ(kept.History1->text(), QStringLiteral("&График и статистика..."));
    EXPECT_EQ(kept.StartRecording1->text(), QStringLiteral("&Начать запись..."));
    EXPECT_EQ(kept.StopRecording1->text(), QStringLiteral("&Остановить запись"));
    EXPECT_EQ(kept.History1->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    EXPECT_EQ(kept.StartRecording1->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_TRUE(kept.StopRecording1->shortcut().isEmpty());
    EXPECT_TRUE(kept.StartRecording1->isEnabled());
    EXPECT_FALSE(kept.StopRecording1->isEnabled());
    std::set<QChar> keys;
    for (QAction *item : items) {
        if (!item->isSeparator()) {
            EXPECT_TRUE(keys.insert(AccessKey(item->text())).second);
        }
    }

    // The Port and Help menus are as they were.
    QStringList port;
    for (QAction *item : form.Port1->actions())
        port << item->objectName() + u'=' + item->text();
    EXPECT_EQ(port.join(u','),
        QStringLiteral("COM1=COM&1,COM2=COM&2,COM3=COM&3,COM4=COM&4,N1=,ClosePort1=Закрыть "
                       "&порт,N2=,Exit1=&Выход"));
    for (QAction *item : form.Port1->actions())
        EXPECT_TRUE(item->shortcut().isEmpty());
    ASSERT_EQ(form.Help1->actions().size(), 1);
    EXPECT_EQ(form.Help1->actions().at(0), form.About1);
}

// Recording shows in the menu and in a mark beside the status line; the
// status line, the caption and the layout keep what they had.
TEST_F(MeasurementsMenu, RecordingIsShownBesideTheStatusLineWhichKeepsItsText)
{
    veltar::Measurements &kept = Attach();
    TForm1 &form = Form();
    form.show();
    Ticks(2);
    ProcessEvents();
    const QString status = form.StatusText();
    const QRect statusBar = form.StatusBar->geometry();
    EXPECT_FALSE(kept.RecordingMark->isVisible());

    dialogs.files.push_back(QString::fromStdString((IniPath().parent_path() / "run.csv").string()));
    kept.StartRecording1->trigger();
    ASSERT_TRUE(kept.Recording());
    ProcessEvents();
    EXPECT_TRUE(kept.RecordingMark->isVisible());
    EXPECT_FALSE(kept.StartRecording1->isEnabled());
    EXPECT_TRUE(kept.StopRecording1->isEnabled());
    EXPECT_EQ(form.StatusText(), status);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VELTAR-2T"));
    EXPECT_EQ(form.StatusBar->geometry(), statusBar);
    EXPECT_GE(form.StatusLine->width(), 400);
    EXPECT_FALSE(kept.RecordingMark->accessibleName().isEmpty());
    Ticks(1);
    EXPECT_EQ(form.StatusText(), status);

    kept.StopRecording1->trigger();
    ProcessEvents();
    EXPECT_FALSE(kept.Recording());
    EXPECT_FALSE(kept.RecordingMark->isVisible());
    EXPECT_TRUE(kept.StartRecording1->isEnabled());
    EXPECT_FALSE(kept.StopRecording1->isEnabled());
    EXPECT_TRUE(dialogs.errors.empty());
}

using HistoryWindowTicks = MeasurementsTest;

TEST_F(HistoryWindowTicks, EachPollTickKeepsARowThatTheWindowShowsAtOnce)
{
    veltar::Measurements &kept = Attach();
    kept.History1->trigger();
    veltar::HistoryWindow *window = kept.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());

    Ticks(1); // the bring-up: an identity, no row
    EXPECT_EQ(kept.Rows().Size(), 0U);
    for (std::size_t n = 1; n <= 3; ++n) {
        Ticks(1);
        EXPECT_EQ(kept.Rows().Size(), n);
        EXPECT_EQ(window->RowsLabel->text(), QStringLiteral("Строк в памяти: %1").arg(n));
    }
    // Within three conversion periods (200 ms at 15 Hz) of the first row the
    // converter is settling: the rows are kept, their readings left out.
    EXPECT_EQ(window->Figures->Cell(0, 1), QStringLiteral("0 из 256"));
    PassSettling();
    Ticks(3);
    EXPECT_EQ(window->Figures->Cell(0, 1), QStringLiteral("3 из 256"));
    EXPECT_EQ(window->Histogram1->Codes().size(), 3U);
    EXPECT_TRUE(window->Chart->accessibleDescription().contains(QStringLiteral("0x123456")));
    EXPECT_TRUE(window->Figures->TemperatureText().contains(QStringLiteral("N = 6")));
    EXPECT_TRUE(window->Chart->View().title.startsWith(QStringLiteral("VELTAR-2T V1.0")));

    // Asked again: the same window, to the front.
    kept.ShowHistory();
    EXPECT_EQ(kept.Window(), window);

    // Every new control has an accessible name.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->focusPolicy() != Qt::NoFocus && widget->isVisible()
            && qobject_cast<QLabel *>(widget) == nullptr) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->metaObject()->className();
        }
    }

    // A lost reply: a no_link row, a break in the chart, the figures go on.
    library.responder = nullptr;
    Ticks(1);
    EXPECT_EQ(kept.Rows().Size(), 7U);
    EXPECT_EQ(kept.Rows().Newest().status, veltar::record::RowStatus::NoLink);
    EXPECT_EQ(window->Figures->Cell(0, 1), QStringLiteral("3 из 256"));
}

// The recording's line counts its rows and time every second without
// laying the window out again; a later recording's line asks for its own
// room, as a label alone would.
TEST_F(HistoryWindowTicks, TheRecordingLineCountsWithoutLayingTheWindowOutAgain)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto settle = [] {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    const QString path = QStringLiteral("/home/operator/Документы/veltar-20261217-190000.csv");
    window.ShowRecording(path, 10, std::chrono::seconds(5));
    settle();
    EXPECT_TRUE(window.RecordingLabel->isVisible());
    EventCounter layouts(window, QEvent::LayoutRequest);
    for (int rows = 11; rows <= 19; ++rows) {
        window.ShowRecording(path, rows, std::chrono::seconds(rows / 2));
        settle();
    }
    EXPECT_EQ(layouts.Count(), 0);
    EXPECT_EQ(window.RecordingLabel->text(),
        QStringLiteral("Запись: %1 — строк: 19, время 0:00:09").arg(path));
    EXPECT_GE(window.RecordingLabel->width(), window.RecordingLabel->sizeHint().width());

    window.HideRecording();
    settle();
    EXPECT_FALSE(window.RecordingLabel->isVisible());
    window.ShowRecording(QStringLiteral("/tmp/a.csv"), 1, std::chrono::seconds(0));
    settle();
    EXPECT_TRUE(window.RecordingLabel->isVisible());
    const QWidget *box = window.RecordingLabel->parentWidget();
    EXPECT_EQ(box->minimumSizeHint(), window.RecordingLabel->minimumSizeHint());
}

// Qt's warnings about connections while the window is made: a connection
// with a missing end is refused with a warning and leaves its control dead.
QStringList warnings;

void KeepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && text.contains(QStringLiteral("connect")))
        warnings << text;
}

TEST_F(HistoryWindowTicks, EveryControlIsConnectedAndTheOpenButtonAsksForARecording)
{
    veltar::Measurements &kept = Attach();
    int asked = 0;
    kept.SetOpenRecording([&asked](QWidget *) { ++asked; });
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    kept.ShowHistory();
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();

    veltar::HistoryWindow *window = kept.Window();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window->OpenButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
}

TEST_F(HistoryWindowTicks, AConfigurationChangeFromTheMainWindowStartsTheFiguresAnew)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    Ticks(4);
    PassSettling();
    Ticks(3);
    EXPECT_EQ(window.Figures->Cell(0, 1), QStringLiteral("3 из 256"));
    EXPECT_TRUE(window.SetNote->text().isEmpty());

    // A new record starts both channels' sets, which settle first.
    Form().show();
    ChooseItem(Form().cbChanal1, 3); // gain 8 on channel 1
    Ticks(1);
    EXPECT_EQ(kept.Rows().Newest().config.Gain1 & 0x07, 3);
    EXPECT_EQ(window.Figures->Cell(0, 1), QStringLiteral("0 из 256"));
    EXPECT_EQ(window.Figures->Cell(0, 2), QStringLiteral("0 из 256"));
    EXPECT_TRUE(window.SetNote->text().contains(QStringLiteral("Конфигурация изменилась")));
    PassSettling();
    Ticks(1);
    EXPECT_EQ(window.Figures->Cell(0, 1), QStringLiteral("1 из 256"));
    EXPECT_EQ(window.Figures->Cell(0, 2), QStringLiteral("1 из 256"));

    // "Сбросить" starts every set anew, by the operator's hand.
    QTest::mouseClick(window.ResetButton, Qt::LeftButton);
    EXPECT_EQ(window.Figures->Cell(0, 2), QStringLiteral("0 из 256"));
    EXPECT_TRUE(window.Histogram2->Codes().empty());
    Ticks(1);
    EXPECT_EQ(window.Figures->Cell(0, 2), QStringLiteral("1 из 256"));

    // Another N.
    ChooseItem(window.SamplesList, 0);
    EXPECT_EQ(kept.Readings().Samples(), 64U);
    EXPECT_EQ(window.Figures->Cell(0, 2), QStringLiteral("1 из 64"));
}

// A window minimized for days is told nothing of the rows; shown again it
// has them all.
TEST_F(HistoryWindowTicks, AMinimizedWindowCatchesUpWhenShownAgain)
{
    veltar::Measurements &kept = Attach();
    kept.History1->trigger();
    veltar::HistoryWindow &window = *kept.Window();
    Ticks(3);
    ASSERT_EQ(window.RowsLabel->text(), QStringLiteral("Строк в памяти: 2"));

    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(window.ShowsRows());
    Ticks(4);
    EXPECT_EQ(kept.Rows().Size(), 6U);
    EXPECT_EQ(window.RowsLabel->text(), QStringLiteral("Строк в памяти: 2"));

    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(window.ShowsRows());
    EXPECT_EQ(window.RowsLabel->text(), QStringLiteral("Строк в памяти: 6"));
    Ticks(1);
    EXPECT_EQ(window.RowsLabel->text(), QStringLiteral("Строк в памяти: 7"));
}

TEST_F(HistoryWindowTicks, PausingOrScrollingStopsFollowingWhileRowsAreStillCounted)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    window.resize(900, 700);
    Ticks(3);
    // The ticks are driven at once, so give the rows times of their own.
    const auto keepLater = [&kept] {
        veltar::record::TickRow row = kept.Rows().Newest();
        row.elapsed += 10;
        kept.KeepRow(row);
    };
    // A history younger than the span fills the width from its oldest row,
    // to the first coarse step (a 64th of the rows' time or so) after its newest.
    const auto endsJustAfterTheNewest = [&kept](double to) {
        const double newest = kept.Rows().Newest().elapsed;
        return to >= newest && to - newest <= (newest - kept.Rows().Oldest().elapsed) / 16;
    };
    keepLater();
    const double followedTo = window.Chart->View().to;
    EXPECT_TRUE(endsJustAfterTheNewest(followedTo)) << followedTo;

    QTest::mouseClick(window.PauseBox, Qt::LeftButton);
    EXPECT_FALSE(window.Chart->Viewport().Following());
    for (int i = 1; i <= 5; ++i)
        keepLater();
    EXPECT_EQ(kept.Rows().Size(), 8U);
    EXPECT_EQ(window.Chart->View().to, followedTo);
    EXPECT_TRUE(window.RowsLabel->text().startsWith(QStringLiteral("Строк в памяти: 8")));

    // A double-click follows again; the wheel stops following and zooms.
    QTest::mouseDClick(window.Chart, Qt::LeftButton);
    EXPECT_TRUE(window.Chart->Viewport().Following());
    EXPECT_FALSE(window.PauseBox->isChecked());
    EXPECT_TRUE(endsJustAfterTheNewest(window.Chart->View().to)) << window.Chart->View().to;
    const auto shown = window.Chart->View();
    const QPointF at(window.Chart->width() / 2.0, window.Chart->height() / 2.0);
    QWheelEvent wheel(at, window.Chart->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.Chart, &wheel);
    EXPECT_FALSE(window.Chart->Viewport().Following());
    EXPECT_TRUE(window.PauseBox->isChecked());
    const auto view = window.Chart->View();
    EXPECT_NEAR(view.to - view.from, (shown.to - shown.from) * 0.8, 1e-9);

    // The same from the keyboard: End follows, an arrow moves back in time.
    QTest::keyClick(window.Chart, Qt::Key_End);
    EXPECT_TRUE(window.Chart->Viewport().Following());
    EXPECT_FALSE(window.PauseBox->isChecked());
    QTest::keyClick(window.Chart, Qt::Key_Left);
    EXPECT_TRUE(window.PauseBox->isChecked());
    EXPECT_LT(window.Chart->View().to, kept.Rows().Newest().elapsed);
}

// A day of ticks and more, fed as rows: the store stays at its bound, and
// the window opened afterwards shows the newest rows.
TEST_F(HistoryWindowTicks, TheRowsKeptStayWithinADayOfTicks)
{
    veltar::Measurements &kept = Attach();
    veltar::record::TickRow row;
    row.channel1 = {true, false, 0x400000, 1.25};
    row.channel2 = {true, false, 0x400000, 1.25};
    const std::size_t total = veltar::RowRing::DefaultCapacity + 1000;
    for (std::size_t i = 0; i < total; ++i) {
        row.elapsed = static_cast<double>(i) * 0.5;
        kept.KeepRow(row);
    }
    EXPECT_EQ(kept.Rows().Size(), veltar::RowRing::DefaultCapacity);
    EXPECT_EQ(kept.Rows().Oldest().elapsed, 500.0);
    kept.ShowHistory();
    // Following a span the rows fill, the stretch ends on the first column
    // boundary at or after the newest row.
    const veltar::plot::ChartView view = kept.Window()->Chart->View();
    const double newest = static_cast<double>(total - 1) * 0.5;
    EXPECT_GE(view.to, newest);
    EXPECT_LT(view.to - newest, view.columnSeconds);
    EXPECT_EQ(kept.Window()->Figures->Cell(0, 1), QStringLiteral("256"));
}

TEST_F(HistoryWindowTicks, TheChartSavesAsShownAndTheRowsExportInTheRecordingFormat)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    window.resize(800, 600);
    Ticks(4);
    const auto folder = IniPath().parent_path();

    const QString png = QString::fromStdString((folder / "chart.png").string());
    dialogs.files.push_back(png);
    QTest::mouseClick(window.SaveImageButton, Qt::LeftButton);
    // The chart as shown, the Allan and spectrum plots under it.
    const QImage image(png);
    EXPECT_EQ(image.size(),
        QSize(window.Chart->width(), window.Chart->height() + window.SpectraPlots->height()));
    const QString svg = QString::fromStdString((folder / "chart.svg").string());
    dialogs.files.push_back(svg);
    window.SaveImage();
    EXPECT_TRUE(TemporaryFolder::ReadBytes(folder / "chart.svg").find("<svg") != std::string::npos);

    const auto csv = folder / "rows.csv";
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    QTest::mouseClick(window.ExportButton, Qt::LeftButton);
    const std::vector<std::string> lines = Lines(TemporaryFolder::ReadBytes(csv));
    ASSERT_EQ(lines.size(), 4U);
    EXPECT_EQ(lines[0], veltar::record::CsvHeader);
    EXPECT_EQ(lines[1].substr(24, 7), ",0.000,");
    EXPECT_NE(lines[3].find(",0x123456,"), std::string::npos);

    // An existing file is replaced only when the operator says so.
    Ticks(1);
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    dialogs.replace = false;
    window.ExportCsv();
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(csv)).size(), 4U);
    dialogs.files.push_back(QString::fromStdString(csv.string()));
    dialogs.replace = true;
    window.ExportCsv();
    EXPECT_EQ(Lines(TemporaryFolder::ReadBytes(csv)).size(), 5U);
    EXPECT_EQ(dialogs.replaceAsked.size(), 2U);
    // The offered name sits in the documents folder, named by the time.
    EXPECT_TRUE(dialogs.suggested.back().contains(QStringLiteral("veltar-")));
    EXPECT_TRUE(dialogs.suggested.back().endsWith(QStringLiteral(".csv")));
    EXPECT_TRUE(dialogs.errors.empty());

    // A folder in place of the file: the message says why nothing was written.
    std::filesystem::create_directory(folder / "taken.csv");
    dialogs.files.push_back(QString::fromStdString((folder / "taken.csv").string()));
    window.ExportCsv();
    ASSERT_EQ(dialogs.errors.size(), 1U);
    EXPECT_EQ(dialogs.errors[0].title, QStringLiteral("Экспорт не выполнен"));
    EXPECT_TRUE(dialogs.errors[0].text.endsWith(QStringLiteral("\nnot a regular file")));
}

TEST_F(HistoryWindowTicks, OpenRecordingAsksForAReviewWithTheWindowAsParent)
{
    veltar::Measurements &kept = Attach();
    std::vector<QWidget *> asked;
    kept.SetOpenRecording([&asked](QWidget *parent) { asked.push_back(parent); });
    kept.ShowHistory();
    QTest::mouseClick(kept.Window()->OpenButton, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], kept.Window());
}

using HistorySettingsFile = MeasurementsTest;

TEST_F(HistorySettingsFile, RoundTripsAndBadValuesGiveDefaults)
{
    const struct
    {
        const char *text;
        HistorySettings expected;
    } cases[] = {
        {"", {}},
        {"[History]\nLeft=10\nTop=20\nWidth=900\nHeight=700\nSpan=2\nSamples=1024\nOpen=1\n",
            {QRect(10, 20, 900, 700), HistorySpan::OneHour, 1024, true}},
        {"[History]\nWidth=5\nHeight=700\nSpan=9\nSamples=100\nOpen=x\n", {}},
        {"[history]\nspan=0\nsamples=0x40\n", {QRect(), HistorySpan::OneMinute, 64, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WriteSettings(c.text);
        EXPECT_EQ(veltar::LoadHistorySettings(IniPath()), c.expected);
    }
    const HistorySettings chosen {QRect(-30, 40, 1200, 800), HistorySpan::Everything, 64, true};
    WriteSettings("");
    ASSERT_TRUE(veltar::SaveHistorySettings(IniPath(), chosen));
    EXPECT_EQ(veltar::LoadHistorySettings(IniPath()), chosen);
}

// A kept place is taken only where the window lies on a screen now; one
// from a screen that is gone leaves the placing to the window system.
TEST_F(HistorySettingsFile, AKeptPlaceOffEveryScreenIsNotTaken)
{
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    veltar::HistoryWindow &window = *kept.Window();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    const QRect onScreen(screen.left() + 20, screen.top() + 30, 700, 500);
    window.Apply({onScreen, HistorySpan::TenMinutes, 256, true});
    EXPECT_EQ(window.pos(), onScreen.topLeft());
    EXPECT_EQ(window.size(), onScreen.size());

    const QRect offScreen(screen.right() + 500, screen.bottom() + 500, 710, 520);
    window.Apply({offScreen, HistorySpan::TenMinutes, 256, true});
    EXPECT_NE(window.pos(), offScreen.topLeft());
    EXPECT_EQ(window.size(), offScreen.size());
}

// The main window's keys and the lines the program does not know are the
// same bytes with the history window as without it.
TEST_F(HistorySettingsFile, TheMainWindowsKeysAndForeignLinesStayByteForByte)
{
    const std::string original = "; kept\r\n[General]\r\nLeft=0200\r\nTop=150\r\nCOM port=3\r\n"
                                 "UseT=1\r\n[History]\r\nSpan=0\r\nOther=keep me\r\n[Global]\r\n"
                                 "Mode=$40\r\nGain1=1\r\nGain2=2\r\n[Foreign]\r\nx = y\r\n";
    WriteSettings(original);
    Create();
    ASSERT_TRUE(Form().FormDestroy());
    const std::string withoutHistory = ReadSettings();

    WriteSettings(original);
    veltar::Measurements &kept = Attach();
    kept.ShowHistory();
    kept.Window()->SpanList->setCurrentIndex(2);
    kept.Window()->move(30, 40);
    kept.Window()->resize(1000, 700);
    kept.Finish();
    ASSERT_TRUE(Form().FormDestroy());
    ASSERT_TRUE(kept.SaveSettings());
    const std::string withHistory = ReadSettings();

    // Only the [History] section's own lines differ.
    const auto sectionOf = [](const std::string &text) {
        const auto start = text.find("[History]");
        const auto end = text.find("[Global]");
        return std::pair(text.substr(0, start), text.substr(end));
    };
    EXPECT_EQ(sectionOf(withHistory), sectionOf(withoutHistory));
    EXPECT_NE(withHistory.find("Other=keep me\r\n"), std::string::npos);
    const HistorySettings saved = veltar::LoadHistorySettings(IniPath());
    EXPECT_EQ(saved.span, HistorySpan::OneHour);
    EXPECT_EQ(saved.geometry.size(), QSize(1000, 700));
    EXPECT_TRUE(saved.open);
    EXPECT_EQ(saved.samples, 256U);
}

} // namespace
