#pragma once

#include "command_set.h"
#include "device_config.h"
#include "frame_library.h"
#include "link_display.h"
#include "link_session.h"
#include "poll_cycle.h"
#include "settings_location.h"
#include "status_texts.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <string>

class OperatorRadioButton;
class TFormAbout;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QStyle;
class QTimer;

// The main window: the converter's parameters, the readings, the status line,
// the Port and Help menus and the poll timer. It owns all state of the program
// for the life of the process; the frame library is only borrowed.
class TForm1 final : public QMainWindow, public veltar::LinkDisplay
{
    Q_OBJECT

public:
    // Builds the controls, menus and the running poll timer, then runs
    // FormCreate: the settings are loaded and shown; nothing is sent. The
    // window shows and drives `link`, which the program's start-up owns.
    TForm1(veltar::LinkSession &link, veltar::SettingsLocation settings, QWidget *parent = nullptr);
    // The same with a link of the window's own over `library`.
    TForm1(veltar::FrameLibrary &library, veltar::SettingsLocation settings,
        std::string decimalSeparator, QWidget *parent = nullptr);
    ~TForm1() override;

    // The About box that "&О программе..." shows; created after the window.
    void SetAboutBox(TFormAbout *about) { aboutBox_ = about; }
    // Told after every tick of the poll cycle what it did; null for none.
    void SetTickObserver(veltar::TickObserver *observer) { link_.SetObserver(observer); }

    // Run once after the event loop has ended and the window is hidden: the
    // configuration is rebuilt from the controls and written to the unit, then
    // the settings are saved. False when the settings file could not be
    // written; SettingsPath() names it.
    bool FormDestroy();
    const std::filesystem::path &SettingsPath() const { return settings_.writePath; }

    // Read-only views of the window's state.
    const veltar::DeviceConfig &Configuration() const { return config_; }
    std::uint8_t OpenPort() const { return CurrentPort; }
    bool LinkReady() const { return pollCycle_.LinkReady; }
    bool HoldStatus() const { return pollCycle_.HoldStatus; }
    QString StatusText() const;

    // The display cells, the status line, the timer period and the
    // thermometer box, as the poll cycle sees them.
    void SetCell(veltar::Cell cell, const std::string &text) override;
    void SetStatus(const std::string &text) override;
    void SetPeriod(int milliseconds) override;
    bool UseThermometer() const override;

    // Event handlers.
    void TimerTimer();
    void rbBufferEnableClick();
    void Port1Click();
    void COM1Click();
    void COM2Click();
    void COM3Click();
    void COM4Click();
    void ClosePort1Click();
    void Exit1Click();
    void Button1Click();
    void About1Click();

    // The controls, menus and timer, each named as its objectName.
    QWidget *ClientArea = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *cbFreequ = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QLabel *Label5 = nullptr;
    QComboBox *cbChanal1 = nullptr;
    QCheckBox *cbTestADC1 = nullptr;
    QLabel *Label6 = nullptr;
    QComboBox *cbChanal2 = nullptr;
    QCheckBox *cbTestADC2 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    OperatorRadioButton *rbBufferEnable = nullptr;
    OperatorRadioButton *rbBufferDisable = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    OperatorRadioButton *rbRangeH = nullptr;
    OperatorRadioButton *rbRangeL = nullptr;
    QGroupBox *GroupBox8 = nullptr;
    OperatorRadioButton *rbUnipolar = nullptr;
    OperatorRadioButton *rbBipolar = nullptr;
    QGroupBox *GroupBox9 = nullptr;
    OperatorRadioButton *rbFmod128 = nullptr;
    OperatorRadioButton *rbFmod256 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *ADC1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLineEdit *Code1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *ADC2 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLineEdit *Code2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QCheckBox *cbUseT = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Temp = nullptr;
    QLabel *Label7 = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusLine = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *Port1 = nullptr;
    QActionGroup *PortItems = nullptr;
    QAction *COM1 = nullptr;
    QAction *COM2 = nullptr;
    QAction *COM3 = nullptr;
    QAction *COM4 = nullptr;
    QAction *N1 = nullptr;
    QAction *ClosePort1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Exit1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;
    QTimer *Timer = nullptr;

Q_SIGNALS:
    // The window has been closed: the program's event loop ends.
    void Closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window (veltar_main_layout.cpp, veltar_main_menus.cpp).
    void BuildControls();
    void BuildParameterGroups();
    void BuildReadingGroups();
    void BuildStatusBar();
    void BuildMenus();
    void BuildTimer();
    void SetTabOrder();
    void BindConfigurationEvents();
    void UpdateRadioTabStops();

    void FormCreate();
    void PlaceForFirstShow();

    // Configuration controls (veltar_main_configuration.cpp).
    void ShowConfiguration();
    void ApplyConfiguration();
    veltar::DeviceConfig RecordFromControls() const;

    // Port selection (veltar_main_ports.cpp).
    void SelectPort(std::uint8_t n);
    void ChoosePort(std::uint8_t n);
    void MarkPortItems(std::uint8_t marked);

    // Settings file (veltar_main_settings.cpp).
    void LoadSettings();
    bool SaveSettings();

    // `link`, or `ownLink` when it is set.
    TForm1(std::unique_ptr<veltar::LinkSession> ownLink, veltar::LinkSession *link,
        veltar::SettingsLocation settings, QWidget *parent);

    // The link the window shows and drives, and its parts by their names.
    std::unique_ptr<veltar::LinkSession> ownLink_;
    veltar::LinkSession &link_;
    veltar::FrameLibrary &library_;
    veltar::SettingsLocation settings_;
    veltar::DeviceConfig &config_;
    veltar::CommandSet &commands_;
    veltar::StatusTexts &statusTexts_;
    veltar::PollCycle &pollCycle_;

    std::uint8_t CurrentPort = 0;
    std::uint8_t Populating = 0;
    // The port item that Port1Click or ClosePort1Click last marked (0: none);
    // choosing an item must not mark it by itself.
    std::uint8_t markedPortItem_ = 0;
    // The position as the settings file gave it, saved again where the
    // windowing system neither reports nor sets a window's position.
    QPoint storedPosition_;
    TFormAbout *aboutBox_ = nullptr;
    QStyle *buttonStyle_ = nullptr;
    bool destroyed_ = false;
};
