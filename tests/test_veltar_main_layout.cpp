// The main window as the operator sees it: controls, keyboard order, menus,
// the status line and resizing.
#include "operator_radio_button.h"
#include "test_veltar_main_fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using veltar::testing::WindowTest;

// One control of the window. A label's size follows its text, so only its
// place is fixed (width and height 0 here).
struct ControlRow
{
    // Object name that Control looks up with findChild, so it must match the widget's objectName
    // exactly.
    const char *name;
    // Class name checked with QObject::inherits, so a widget of a subclass of this class also
    // passes.
    const char *kind;
    // Compared with the objectName of the widget's parentWidget, so the client area widget must
    // carry exactly this name.
    const char *parent; // "ClientArea" is the window's client area
    // A width of 0 marks a row whose size is not checked: only the top-left corner is compared.
    QRect geometry;
    // Compared with Caption(widget), so a combo box row holds the text of item 0, not its current
    // text.
    const char *caption; // caption, first item or text
    bool enabled;
};

// Three tests read this table. The first checks each row. The resize test stores geometries in
// this order and compares them by index. The overlap test compares every pair of rows with the
// same parent. A row added here is covered by all three.
const ControlRow Controls[] = {
    {"Button1", "QPushButton", "ClientArea", {461, 296, 75, 25}, "&Выход", true},
    {"GroupBox1", "QGroupBox", "ClientArea", {8, 0, 529, 193}, " Параметры АЦП ", true},
    {"GroupBox4", "QGroupBox", "GroupBox1", {16, 16, 209, 81}, " Общие ", true},
    {"Label4", "QLabel", "GroupBox4", {24, 36, 0, 0}, "Частота опроса:", true},
    {"cbFreequ", "QComboBox", "GroupBox4", {120, 32, 65, 21}, "3.75 Hz", true},
    {"GroupBox5", "QGroupBox", "GroupBox1", {240, 16, 273, 81}, " PGA ", true},
    {"Label5", "QLabel", "GroupBox5", {16, 20, 0, 0}, "Канал 1:", true},
    {"cbChanal1", "QComboBox", "GroupBox5", {64, 16, 49, 21}, "1", true},
    {"cbTestADC1", "QCheckBox", "GroupBox5", {136, 18, 97, 17}, "Режим Теста", true},
    {"Label6", "QLabel", "GroupBox5", {16, 52, 0, 0}, "Канал 2:", true},
    {"cbChanal2", "QComboBox", "GroupBox5", {64, 48, 49, 21}, "1", true},
    {"cbTestADC2", "QCheckBox", "GroupBox5", {136, 50, 97, 17}, "Режим Теста", true},
    {"GroupBox6", "QGroupBox", "GroupBox1", {16, 104, 97, 73}, " Буфер ", true},
    {"rbBufferEnable", "QRadioButton", "GroupBox6", {8, 24, 81, 17}, "Включен", true},
    {"rbBufferDisable", "QRadioButton", "GroupBox6", {8, 48, 73, 17}, "Выключен", true},
    {"GroupBox7", "QGroupBox", "GroupBox1", {128, 104, 97, 73}, " Диапазон ", true},
    {"rbRangeH", "QRadioButton", "GroupBox7", {8, 24, 57, 17}, "±2.5 В", false},
    {"rbRangeL", "QRadioButton", "GroupBox7", {8, 48, 57, 17}, "±1.25 В", false},
    {"GroupBox8", "QGroupBox", "GroupBox1", {240, 104, 121, 73}, " Входной Диапазон ", true},
    {"rbUnipolar", "QRadioButton", "GroupBox8", {8, 24, 89, 17}, "Униполярный", true},
    {"rbBipolar", "QRadioButton", "GroupBox8", {8, 48, 89, 17}, "Биполярный", true},
    {"GroupBox9", "QGroupBox", "GroupBox1", {376, 104, 137, 73}, " Частота Модулятора ", true},
    {"rbFmod128", "QRadioButton", "GroupBox9", {8, 24, 105, 17}, "fmod=fosc/128", true},
    {"rbFmod256", "QRadioButton", "GroupBox9", {8, 48, 105, 17}, "fmod=fosc/256", true},
    {"GroupBox2", "QGroupBox", "ClientArea", {8, 200, 321, 89}, " АЦП ", true},
    {"Label1", "QLabel", "GroupBox2", {16, 27, 0, 0}, "Канал 1:", true},
    {"ADC1", "QLineEdit", "GroupBox2", {64, 24, 89, 21}, "0", true},
    {"Label8", "QLabel", "GroupBox2", {160, 28, 0, 0}, "В", true},
    {"Label9", "QLabel", "GroupBox2", {192, 27, 0, 0}, "Код АЦП:", true},
    {"Code1", "QLineEdit", "GroupBox2", {248, 24, 57, 21}, "0", true},
    {"Label2", "QLabel", "GroupBox2", {16, 59, 0, 0}, "Канал 2:", true},
    {"ADC2", "QLineEdit", "GroupBox2", {64, 56, 89, 21}, "0", true},
    {"Label10", "QLabel", "GroupBox2", {160, 60, 0, 0}, "В", true},
    {"Label11", "QLabel", "GroupBox2", {192, 59, 0, 0}, "Код АЦП:", true},
    {"Code2", "QLineEdit", "GroupBox2", {248, 56, 57, 21}, "0", true},
    {"GroupBox3", "QGroupBox", "ClientArea", {344, 200, 193, 89}, " Температура ", true},
    {"cbUseT", "QCheckBox", "GroupBox3", {16, 24, 153, 17}, "Использовать термометр", true},
    {"Label3", "QLabel", "GroupBox3", {16, 59, 0, 0}, "Температура:", true},
    {"Temp", "QLineEdit", "GroupBox3", {96, 56, 57, 21}, "0", true},
    {"Label7", "QLabel", "GroupBox3", {160, 59, 0, 0}, "°С", true},
};

// Returns the text a maintainer would call the control's caption. The casts are tried in order, so
// push, check and radio buttons all take the first branch. Any kind not listed gives an empty
// string, so a table row for such a control would need an empty caption.
QString Caption(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    // The first item stands for the list, whatever is selected; the other items are checked in
    // ControlsStartEmptyUncheckedAndReadOnly.
    if (const auto *list = qobject_cast<const QComboBox *>(widget))
        return list->itemText(0);
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return field->text();
    return {};
}

// The width a check box or radio button leaves for its text beside the indicator.
int TextRoom(const QAbstractButton *button)
{
    // initFrom copies the button's state, font metrics, direction and rectangle into the option,
    // so the style measures this very button.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool radio = qobject_cast<const QRadioButton *>(button) != nullptr;
    // The contents rectangle starts just right of the indicator and its spacing. The room is
    // everything from there to the button's right edge. For example, a 97-wide check box whose
    // contents start at x=20 leaves 77 pixels.
    const QRect contents = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
    return button->width() - contents.left();
}

class MainWindowLayout : public WindowTest
{
protected:
    // Every test of this fixture runs on a shown window, which isVisible and the laid-out
    // geometries depend on. The ASSERT ends the test before any lookup if the window is never
    // exposed.
    void SetUp() override
    {
        Create();
        Form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    }
    // findChild searches all descendants, not just direct children. It returns nullptr for an
    // unknown name.
    QWidget *Control(const char *name)
    {
        return Form().findChild<QWidget *>(QString::fromUtf8(name));
    }
};

TEST_F(MainWindowLayout, EveryControlHasItsKindParentPlaceAndCaption)
{
    for (const ControlRow &row : Controls) {
        // Each failure inside the loop then names the row it came from.
        SCOPED_TRACE(row.name);
        QWidget *widget = Control(row.name);
        // The remaining checks dereference widget, so a missing control stops the test here.
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(row.kind)) << widget->metaObject()->className();
        // This also checks nesting: a control placed directly in the client area instead of in its
        // group box fails even with the right coordinates.
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(row.parent));
        // Label rows keep their size hint, so only their position is fixed.
        if (row.geometry.width() == 0) {
            EXPECT_EQ(widget->pos(), row.geometry.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), row.geometry);
        }
        EXPECT_EQ(Caption(widget), QString::fromUtf8(row.caption));
        // Only rbRangeH and rbRangeL are expected disabled; every other row must be enabled.
        EXPECT_EQ(widget->isEnabled(), row.enabled);
        EXPECT_TRUE(widget->isVisible());
    }
}

TEST_F(MainWindowLayout, ControlsStartEmptyUncheckedAndReadOnly)
{
    // Uses the window SetUp created and showed, with no settings file written.
    TForm1 &form = Form();
    // FormCreate has shown the record 0, 0, 0: 15 Hz, gain 1, and one button
    // of each pair. Nothing else is set.
    EXPECT_EQ(form.cbFreequ->count(), 3);
    // Item 0, "3.75 Hz", is already checked through the caption column of the control table.
    EXPECT_EQ(form.cbFreequ->itemText(1), QStringLiteral("7.5 Hz"));
    EXPECT_EQ(form.cbFreequ->itemText(2), QStringLiteral("15 Hz"));
    // Both gain lists must hold the same eight values in this order. The items are joined with
    // spaces so a failure shows the whole list at once.
    for (QComboBox *list : {form.cbChanal1, form.cbChanal2}) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        EXPECT_EQ(items.join(u' '), QStringLiteral("1 2 4 8 16 32 64 128"));
        EXPECT_FALSE(list->isEditable());
    }
    for (QCheckBox *box : {form.cbTestADC1, form.cbTestADC2, form.cbUseT})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // The five value fields are display-only. Each starts at "0" until SetCell writes to it.
    for (QLineEdit *field : {form.ADC1, form.Code1, form.ADC2, form.Code2, form.Temp}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->text(), QStringLiteral("0"));
    }
    EXPECT_TRUE(form.StatusText().isEmpty());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VELTAR-2T"));
    // The polling timer is already running when the window appears, with a 500 ms period.
    EXPECT_TRUE(form.Timer->isActive());
    EXPECT_EQ(form.Timer->interval(), 500);
}

TEST_F(MainWindowLayout, ClientAreaIs545By348WithTheStatusBarAlongItsBottom)
{
    TForm1 &form = Form();
    // QRect::bottom is top + height - 1, hence the + 1. For example, a menu bar at y=0 that is 21
    // high gives menuBottom 21. The client area then spans y 21 to 349 and the status bar y 350 to
    // 368, and the window is 21 + 348 = 369 high.
    const int menuBottom = form.MainMenu1->geometry().bottom() + 1;
    EXPECT_EQ(form.ClientArea->geometry(), QRect(0, menuBottom, 545, 329));
    EXPECT_EQ(form.StatusBar->geometry(), QRect(0, menuBottom + 329, 545, 19));
    EXPECT_EQ(form.size(), QSize(545, menuBottom + 348));
    EXPECT_TRUE(form.StatusBar->isSizeGripEnabled());
}

TEST_F(MainWindowLayout, ResizingMovesOnlyTheStatusBar)
{
    TForm1 &form = Form();
    // Geometries at the initial size, in the order of Controls, so index i below refers to the
    // same row.
    std::vector<QRect> before;
    for (const ControlRow &row : Controls)
        before.push_back(Control(row.name)->geometry());

    // One size larger and one smaller than the window. At 400 wide the window is narrower than
    // GroupBox1's right edge at 537, and the controls must still keep their geometry rather than
    // shrink or move.
    for (const QSize size : {QSize(700, 500), QSize(400, 300)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        // Lets the resize and any layout pass run before geometries are read.
        ProcessEvents();
        for (std::size_t i = 0; i < std::size(Controls); ++i)
            EXPECT_EQ(Control(Controls[i].name)->geometry(), before[i]) << Controls[i].name;
        // The status bar follows the bottom edge across the whole width. At 700x500 it must be (0,
        // 481, 700, 19).
        EXPECT_EQ(form.StatusBar->geometry(), QRect(0, size.height() - 19, size.width(), 19));
    }
}

TEST_F(MainWindowLayout, NoStatusTextWidensANarrowWindow)
{
    TForm1 &form = Form();
    // Narrower than the status text would need, so a status bar that grew to fit its text would
    // widen the window.
    form.resize(150, 300);
    ProcessEvents();
    form.SetStatus("Ошибка значений параметров (термометр)");
    // Processing events after SetStatus gives any size change the text causes a chance to happen
    // before the size is checked.
    ProcessEvents();
    EXPECT_EQ(form.size(), QSize(150, 300));
    EXPECT_EQ(form.StatusText(), QStringLiteral("Ошибка значений параметров (термометр)"));
}

// Every text fits its control, and no control overlaps another in its box.
TEST_F(MainWindowLayout, NoTextIsCutAndNoControlOverlapsItsNeighbour)
{
    for (const ControlRow &row : Controls) {
        SCOPED_TRACE(row.name);
        QWidget *widget = Control(row.name);
        // Push buttons are left out, because their text is not placed beside an indicator and
        // TextRoom measures only check boxes and radio buttons.
        if (auto *button = qobject_cast<QAbstractButton *>(widget);
            button != nullptr && qobject_cast<QPushButton *>(widget) == nullptr) {
            // Measured with the button's own font, so the check holds for the font the window
            // really uses.
            EXPECT_GE(TextRoom(button), button->fontMetrics().horizontalAdvance(button->text()));
        }
        if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            // The title, plus 16 pixels, must be strictly narrower than the box.
            EXPECT_LT(box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width());
        }
        // Only siblings are compared. A group box and its own children have different parents, so
        // a child lying inside its box is not a failure. Each pair is checked twice, once from
        // each side.
        for (const ControlRow &other : Controls) {
            QWidget *neighbour = Control(other.name);
            if (neighbour == widget || neighbour->parentWidget() != widget->parentWidget())
                continue;
            // QRect::intersects is false for rectangles that only touch. For example,
            // rbBufferEnable ends at y=40 and rbBufferDisable starts at y=48, so they pass. Label
            // rows are measured at their actual size, not the zero size in the table.
            EXPECT_FALSE(widget->geometry().intersects(neighbour->geometry())) << other.name;
        }
    }
}

TEST_F(MainWindowLayout, ReadOnlyFieldsAndListsAreBuddiesOfTheirLabelsWithoutAccessKeys)
{
    // Each label with the control it names. Label8, Label10 and Label7 (units) are not buddies.
    const std::pair<const char *, const char *> buddies[] = {
        {"Label4", "cbFreequ"},
        {"Label5", "cbChanal1"},
        {"Label6", "cbChanal2"},
        {"Label1", "ADC1"},
        {"Label9", "Code1"},
        {"Label2", "ADC2"},
        {"Label11", "Code2"},
        {"Label3", "Temp"},
    };
    for (const auto &[labelName, buddyName] : buddies) {
        SCOPED_TRACE(labelName);
        auto *label = qobject_cast<QLabel *>(Control(labelName));
        ASSERT_NE(label, nullptr);
        // Compares pointers, so the buddy must be this exact widget, not merely one with the same
        // name.
        EXPECT_EQ(label->buddy(), Control(buddyName));
        // No ampersand means the label has no access key, even though it has a buddy.
        EXPECT_FALSE(label->text().contains(u'&'));
    }
}

struct TabCase
{
    const char *settings;
    // Each entry is where focus lands after one more Tab, starting from Button1. The list
    // therefore has one entry per Tab and ends on Button1.
    std::vector<std::string> cycle; // after Button1, back to Button1
};

// Uses WindowTest directly because each case must write its settings before the window is created.
TEST_F(WindowTest, TabVisitsTheControlsInOrderAndOnlyTheCheckedButtonOfAPair)
{
    // The order is the window's tab order, not its positions: both test-mode check boxes come
    // before the gain lists. Only one button of each pair appears, and the disabled range pair
    // does not appear at all. The second case's Mode checks the other button of each pair, and the
    // stops move with it.
    const TabCase cases[] = {
        {"",
            {"cbFreequ", "cbTestADC1", "cbTestADC2", "cbChanal1", "cbChanal2", "rbBufferDisable",
                "rbBipolar", "rbFmod128", "ADC1", "ADC2", "Code1", "Code2", "Temp", "cbUseT",
                "Button1"}},
        {"[Global]\nMode=116\n",
            {"cbFreequ", "cbTestADC1", "cbTestADC2", "cbChanal1", "cbChanal2", "rbBufferEnable",
                "rbUnipolar", "rbFmod256", "ADC1", "ADC2", "Code1", "Code2", "Temp", "cbUseT",
                "Button1"}},
    };
    for (const TabCase &test : cases) {
        SCOPED_TRACE(test.settings);
        // Must come before Create, which reads the settings file at start-up.
        WriteSettings(test.settings);
        TForm1 &form = Create();
        form.show();
        // Key clicks go to QApplication::focusWidget, which follows focus only in the active
        // window, so the test waits for activation.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.Button1->setFocus();

        std::vector<std::string> forward;
        for (std::size_t i = 0; i < test.cycle.size(); ++i) {
            // Each Tab is sent to whatever has focus now, so the sequence follows the real focus
            // chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        EXPECT_EQ(forward, test.cycle);

        std::vector<std::string> backward;
        for (std::size_t i = 0; i < test.cycle.size(); ++i) {
            // Shift+Tab arrives as Key_Backtab with the Shift modifier, as a keyboard produces it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        // Going back from Button1 visits the cycle in reverse, without its final Button1, and then
        // returns to Button1. For example, with a cycle ending in Temp, cbUseT, Button1, the walk
        // back starts cbUseT, Temp.
        std::vector<std::string> expectedBack(test.cycle.rbegin() + 1, test.cycle.rend());
        expectedBack.push_back("Button1");
        EXPECT_EQ(backward, expectedBack);
    }
}

TEST_F(WindowTest, AnOperatorClickMovesTheTabStopToTheNewlyCheckedButton)
{
    TForm1 &form = Create();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A real mouse click checks rbUnipolar the way an operator would, rather than calling
    // setChecked.
    QTest::mouseClick(form.rbUnipolar, Qt::LeftButton);
    form.cbChanal2->setFocus();
    // By default the two Tabs from cbChanal2 land on rbBufferDisable and then rbBipolar. After the
    // click, the second Tab must land on rbUnipolar instead.
    QTest::keyClick(form.cbChanal2, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.rbUnipolar);
}

// The menu bar and the Port and Help menus, top to bottom.
TEST_F(WindowTest, MenusHaveTheirItemsInOrderWithAccessKeysAndKinds)
{
    TForm1 &form = Create();
    QStringList bar;
    for (QAction *item : form.MainMenu1->actions())
        bar << item->text();
    // The & marks the access key of each top-level menu.
    EXPECT_EQ(bar, QStringList({QStringLiteral("&Порт"), QStringLiteral("&Справка")}));
    // Ties each bar entry to the QMenu object the tests open. Port1 and Help1 must be these very
    // menus.
    EXPECT_EQ(form.MainMenu1->actions().at(0)->menu(), form.Port1);
    EXPECT_EQ(form.MainMenu1->actions().at(1)->menu(), form.Help1);

    struct Item
    {
        const char *name;
        const char *caption; // empty for a separator
        // True for the COM items: each must be checkable and a member of one exclusive action
        // group.
        bool radio;
    };
    const Item portItems[] = {
        {"COM1", "COM&1", true},
        {"COM2", "COM&2", true},
        {"COM3", "COM&3", true},
        {"COM4", "COM&4", true},
        {"N1", "", false},
        {"ClosePort1", "Закрыть &порт", false},
        {"N2", "", false},
        {"Exit1", "&Выход", false},
    };
    const QList<QAction *> actions = form.Port1->actions();
    // Exact count, so an extra or missing action fails here before any index is used; the cast
    // reconciles size_t with qsizetype.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(portItems)));
    for (std::size_t i = 0; i < std::size(portItems); ++i) {
        const Item &expected = portItems[i];
        QAction *item = actions.at(static_cast<qsizetype>(i));
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(item->objectName(), QString::fromUtf8(expected.name));
        // An empty caption marks a separator, and only separators may have one.
        EXPECT_EQ(item->isSeparator(), *expected.caption == '\0');
        EXPECT_EQ(item->text(), QString::fromUtf8(expected.caption));
        EXPECT_EQ(item->isCheckable(), expected.radio);
        // No settings file is written, so no port is open and no COM item is marked yet.
        EXPECT_FALSE(item->isChecked());
        EXPECT_TRUE(item->isEnabled());
        // Items are reached through their & access keys only; none has a keyboard shortcut.
        EXPECT_TRUE(item->shortcut().isEmpty());
        if (expected.radio) {
            // The next lines dereference the group, so a missing group stops the test here.
            ASSERT_NE(item->actionGroup(), nullptr);
            EXPECT_EQ(
                item->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
            // All four COM items share COM1's group, so checking one unchecks the others.
            EXPECT_EQ(item->actionGroup(), actions.at(0)->actionGroup());
        }
    }
    ASSERT_EQ(form.Help1->actions().size(), 1);
    EXPECT_EQ(form.Help1->actions().at(0), form.About1);
    EXPECT_EQ(form.About1->text(), QStringLiteral("&О программе..."));
}

// The status line keeps the last text the system wrote: status tips of menu
// items and temporary messages neither clear nor cover it.
TEST_F(MainWindowLayout, NothingOfTheToolkitReplacesTheStatusLine)
{
    TForm1 &form = Form();
    // The text every path below must leave in place.
    form.SetStatus("Устройство занято (канал 1)");

    // Each following step is a standard toolkit route to the status bar. A status tip is shown
    // from a menu action. An empty status tip event normally clears the status bar. A tip is sent
    // to the client area. A temporary message is shown and then cleared.
    form.COM1->setStatusTip(QStringLiteral("tip"));
    form.COM1->showStatusText(form.MainMenu1);
    QStatusTipEvent clearing {QString()};
    QCoreApplication::sendEvent(form.MainMenu1, &clearing);
    QStatusTipEvent tip {QStringLiteral("tip")};
    QCoreApplication::sendEvent(form.ClientArea, &tip);
    form.StatusBar->showMessage(QStringLiteral("temporary"));
    form.StatusBar->clearMessage();
    // Status tip events posted on the way are delivered before checking.
    ProcessEvents();

    EXPECT_EQ(form.StatusText(), QStringLiteral("Устройство занято (канал 1)"));
    EXPECT_TRUE(form.StatusLine->isVisible());
    // Wide enough for long messages at the default 545-pixel window width.
    EXPECT_GE(form.StatusLine->width(), 400);
}

TEST_F(WindowTest, SettingThePeriodItAlreadyHasKeepsTheCountAndADifferentOneRestartsIt)
{
    TForm1 &form = Create();
    // Lets the 500 ms timer count down. After about 150 ms, roughly 350 ms remain.
    QTest::qWait(150);
    form.SetPeriod(500);
    EXPECT_EQ(form.Timer->interval(), 500);
    // A restarted timer would report close to 500. At most 450 means the same period left the
    // running count alone.
    EXPECT_LE(form.Timer->remainingTime(), 450);
    form.SetPeriod(1000);
    EXPECT_EQ(form.Timer->interval(), 1000);
    // Above 500 of the new 1000 ms period shows the timer restarted instead of carrying over its
    // old remaining time.
    EXPECT_GT(form.Timer->remainingTime(), 500);
    EXPECT_TRUE(form.Timer->isActive());
}

TEST_F(WindowTest, CellsShowTheWholeTextFromItsStart)
{
    TForm1 &form = Create();
    form.SetCell(veltar::Cell::ADC1, "-2.500000000");
    form.SetCell(veltar::Cell::Code2, "FFFFFF");
    form.SetCell(veltar::Cell::Temp, "-55.0");
    EXPECT_EQ(form.ADC1->text(), QStringLiteral("-2.500000000"));
    // Cursor at 0, so a text longer than the field shows its beginning.
    EXPECT_EQ(form.ADC1->cursorPosition(), 0);
    EXPECT_EQ(form.Code2->text(), QStringLiteral("FFFFFF"));
    EXPECT_EQ(form.Temp->text(), QStringLiteral("-55.0"));
    // Cells not written keep their initial "0".
    EXPECT_EQ(form.ADC2->text(), QStringLiteral("0"));
    form.cbUseT->setChecked(true);
    // UseThermometer follows the check box as it is at the moment of the call.
    EXPECT_TRUE(form.UseThermometer());
}

} // namespace
