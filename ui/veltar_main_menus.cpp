// The menu bar and the poll timer.
#include "veltar_main.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

QAction *MakeItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    return item;
}

QAction *MakeSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace

void TForm1::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    Port1 = MainMenu1->addMenu(QStringLiteral("&Порт"));
    Port1->setObjectName(QStringLiteral("Port1"));
    // Port1Click runs each time the menu is about to open, so every port is probed and its
    // caption, tooltip and mark are refreshed before the items are shown.
    connect(Port1, &QMenu::aboutToShow, this, &TForm1::Port1Click);
    // A greyed-out port's tooltip tells why it cannot be opened.
    Port1->setToolTipsVisible(true);

    // One group of radio items: a mark on one removes the others' marks.
    PortItems = new QActionGroup(this);
    PortItems->setObjectName(QStringLiteral("PortItems"));
    PortItems->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Each item keeps its object name while Port1Click replaces its caption text on every opening.
    COM1 = MakeItem(Port1, QStringLiteral("COM1"), QStringLiteral("COM&1"));
    COM2 = MakeItem(Port1, QStringLiteral("COM2"), QStringLiteral("COM&2"));
    COM3 = MakeItem(Port1, QStringLiteral("COM3"), QStringLiteral("COM&3"));
    COM4 = MakeItem(Port1, QStringLiteral("COM4"), QStringLiteral("COM&4"));
    for (QAction *item : {COM1, COM2, COM3, COM4}) {
        item->setCheckable(true);
        PortItems->addAction(item);
    }
    // Qt checks a triggered item at once; ChoosePort then restores the marks from the last menu
    // opening before it switches ports.
    connect(COM1, &QAction::triggered, this, &TForm1::COM1Click);
    connect(COM2, &QAction::triggered, this, &TForm1::COM2Click);
    connect(COM3, &QAction::triggered, this, &TForm1::COM3Click);
    connect(COM4, &QAction::triggered, this, &TForm1::COM4Click);
    // This separator divides the port choices from the Close and Exit commands.
    N1 = MakeSeparator(Port1, QStringLiteral("N1"));
    ClosePort1 = MakeItem(Port1, QStringLiteral("ClosePort1"), QStringLiteral("Закрыть &порт"));
    connect(ClosePort1, &QAction::triggered, this, &TForm1::ClosePort1Click);
    N2 = MakeSeparator(Port1, QStringLiteral("N2"));
    Exit1 = MakeItem(Port1, QStringLiteral("Exit1"), QStringLiteral("&Выход"));
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);

    Help1 = MainMenu1->addMenu(QStringLiteral("&Справка"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = MakeItem(Help1, QStringLiteral("About1"), QStringLiteral("&О программе..."));
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

void TForm1::BuildTimer()
{
    // The timer is parented to the form, so it is deleted with the window.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // A precise timer keeps the poll period to the millisecond instead of letting Qt coarsen it.
    Timer->setTimerType(Qt::PreciseTimer);
    connect(Timer, &QTimer::timeout, this, &TForm1::TimerTimer);
    // The first timeout comes one PollPeriod after this call, and only once the event loop is
    // running. TimerTimer then repeats at that period until the timer is stopped or destroyed.
    Timer->start(veltar::PollPeriod);
}
