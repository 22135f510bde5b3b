#include "veltar_main.h"

#include "About.h"
#include "app_icon.h"
#include "ui_texts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include <utility>

TForm1::TForm1(veltar::LinkSession &link, veltar::SettingsLocation settings, QWidget *parent)
    : TForm1(nullptr, &link, std::move(settings), parent)
{ }

TForm1::TForm1(veltar::FrameLibrary &library, veltar::SettingsLocation settings,
    std::string decimalSeparator, QWidget *parent)
    : TForm1(std::make_unique<veltar::LinkSession>(library, std::move(decimalSeparator)), nullptr,
        std::move(settings), parent)
{ }

TForm1::TForm1(std::unique_ptr<veltar::LinkSession> ownLink, veltar::LinkSession *link,
    veltar::SettingsLocation settings, QWidget *parent)
    : QMainWindow(parent)
    , ownLink_(std::move(ownLink))
    , link_(ownLink_ != nullptr ? *ownLink_ : *link)
    , library_(link_.Library())
    , settings_(std::move(settings))
    , config_(link_.Config())
    , commands_(link_.Commands())
    , statusTexts_(link_.Texts())
    , pollCycle_(link_.Cycle())
{
    link_.BindDisplay(this);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle());
    setWindowIcon(VeltarIcon());
    BuildControls();
    BuildMenus();
    BuildStatusBar();
    SetTabOrder();
    BindConfigurationEvents();
    // The client area below the menu bar is 545 x 348, the status bar included.
    const int menuHeight = MainMenu1->isNativeMenuBar() ? 0 : MainMenu1->sizeHint().height();
    resize(ClientWidth, menuHeight + ClientHeight);
    BuildTimer();
    FormCreate();
    PlaceForFirstShow();
}

TForm1::~TForm1()
{
    link_.BindDisplay(nullptr);
}

void TForm1::FormCreate()
{
    LoadSettings();
    Populating = 0;
    ShowConfiguration();
    pollCycle_.LinkReady = false;
}

bool TForm1::FormDestroy()
{
    if (std::exchange(destroyed_, true))
        return true;
    Timer->stop();
    ApplyConfiguration();
    return SaveSettings();
}

QString TForm1::StatusText() const
{
    return StatusLine->text();
}

void TForm1::SetCell(veltar::Cell cell, const std::string &text)
{
    QLineEdit *field = nullptr;
    switch (cell) {
    case veltar::Cell::Temp:
        field = Temp;
        break;
    case veltar::Cell::ADC1:
        field = ADC1;
        break;
    case veltar::Cell::Code1:
        field = Code1;
        break;
    case veltar::Cell::ADC2:
        field = ADC2;
        break;
    case veltar::Cell::Code2:
        field = Code2;
        break;
    }
    if (field == nullptr)
        return;
    field->setText(QString::fromStdString(text));
    // Show the text from its start, as a field that is only ever written whole.
    field->setCursorPosition(0);
}

void TForm1::SetStatus(const std::string &text)
{
    StatusLine->setText(QString::fromStdString(text));
}

void TForm1::SetPeriod(int milliseconds)
{
    if (Timer->interval() != milliseconds)
        Timer->start(milliseconds);
}

bool TForm1::UseThermometer() const
{
    return cbUseT->isChecked();
}

void TForm1::TimerTimer()
{
    link_.Tick();
}

void TForm1::rbBufferEnableClick()
{
    ApplyConfiguration();
}

// Modal: the call returns when the box is closed; the poll timer keeps
// ticking behind it.
void TForm1::About1Click()
{
    if (aboutBox_ != nullptr)
        aboutBox_->exec();
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::Button1Click()
{
    close();
}

bool TForm1::event(QEvent *event)
{
    // The status line is the system's alone: status tips of menu items and
    // other widgets must not replace or clear it.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Nothing refuses a close.
    event->accept();
    Q_EMIT Closed();
}
