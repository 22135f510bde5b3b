// The main window's controls: places, sizes, captions, initial states and the
// keyboard order. All positions are absolute, in pixels; nothing is laid out.
#include "compact_label_style.h"
#include "focused_wheel_list.h"
#include "operator_radio_button.h"
#include "veltar_main.h"
#include "window_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <array>
#include <utility>

namespace {

template <typename Widget> Widget *Placed(Widget *widget, const QString &name, QRect geometry)
{
    // Returns the widget as its own type, so a call can be assigned straight to a typed member
    // such as Button1; geometry is {x, y, width, height} in the parent's coordinates.
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QGroupBox *MakeGroupBox(QWidget *parent, const QString &name, const QString &title, QRect geometry)
{
    return Placed(new QGroupBox(title, parent), name, geometry);
}

// A label sizes itself to its text.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, QPoint place)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(place);
    // adjustSize measures with the font the label inherits now, so ClientArea must have the window
    // font before any label is made, as BuildControls sees to.
    label->adjustSize();
    return label;
}

// A drop-down list: fixed items, nothing to type, nothing selected at first,
// and no change by the wheel unless it has the focus.
QComboBox *MakeList(QWidget *parent, const QString &name, QRect geometry, const QStringList &items)
{
    auto *list = Placed(new FocusedWheelList(parent), name, geometry);
    list->setEditable(false);
    list->addItems(items);
    // Adding items to an empty list selects the first one; -1 clears that, so each list stays
    // blank until ShowConfiguration picks a position from the stored record.
    list->setCurrentIndex(-1);
    return list;
}

QCheckBox *MakeCheckBox(
    QWidget *parent, const QString &name, const QString &text, QRect geometry, QStyle *style)
{
    auto *box = Placed(new QCheckBox(text, parent), name, geometry);
    // setStyle leaves the style unowned, so one shared style serves many buttons; the window holds
    // it as its child (BuildControls).
    box->setStyle(style);
    return box;
}

OperatorRadioButton *MakeRadio(
    QWidget *parent, const QString &name, const QString &text, QRect geometry, QStyle *style)
{
    auto *button = Placed(new OperatorRadioButton(text, parent), name, geometry);
    button->setStyle(style);
    return button;
}

// A field the operator can select and copy from but not change.
QLineEdit *MakeReadOnlyField(QWidget *parent, const QString &name, QRect geometry)
{
    // Each field shows 0 until the poll cycle writes a reading through SetCell, which also puts
    // the cursor back at the start.
    auto *field = Placed(new QLineEdit(QStringLiteral("0"), parent), name, geometry);
    field->setReadOnly(true);
    return field;
}

// Position n shows 2 to the power n, from 1 to 128; RecordFromControls stores the position, not
// the text, as the gain index, so "16" is stored as 4.
QStringList GainItems()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
        QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"), QStringLiteral("128")};
}

} // namespace

void TForm1::BuildControls()
{
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // Set before any child is made: every control below inherits this font, and labels size
    // themselves to it.
    ClientArea->setFont(WindowFont());
    setCentralWidget(ClientArea);
    buttonStyle_ = new CompactLabelStyle;
    buttonStyle_->setParent(this);

    // Ends at x 461 + 75 - 1 = 536, the same right edge as GroupBox1 (8 + 529 - 1) and GroupBox3
    // (344 + 193 - 1).
    Button1 = Placed(new QPushButton(QStringLiteral("&Выход"), ClientArea),
        QStringLiteral("Button1"), {461, 296, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    BuildParameterGroups();
    BuildReadingGroups();
}

void TForm1::BuildParameterGroups()
{
    // The sub-groups are children of GroupBox1, so their geometry is relative to it: GroupBox4's
    // left edge lies at 8 + 16 = 24 in ClientArea.
    GroupBox1 = MakeGroupBox(ClientArea, QStringLiteral("GroupBox1"),
        QStringLiteral(" Параметры АЦП "), {8, 0, 529, 193});

    GroupBox4 = MakeGroupBox(
        GroupBox1, QStringLiteral("GroupBox4"), QStringLiteral(" Общие "), {16, 16, 209, 81});
    Label4 = MakeLabel(
        GroupBox4, QStringLiteral("Label4"), QStringLiteral("Частота опроса:"), {24, 36});
    // The item order must match Rate3_75HzItem, Rate7_5HzItem and Rate15HzItem, which
    // ShowConfiguration and RecordFromControls use to map positions to rate bits.
    cbFreequ = MakeList(GroupBox4, QStringLiteral("cbFreequ"), {120, 32, 65, 21},
        {QStringLiteral("3.75 Hz"), QStringLiteral("7.5 Hz"), QStringLiteral("15 Hz")});
    Label4->setBuddy(cbFreequ);

    GroupBox5 = MakeGroupBox(
        GroupBox1, QStringLiteral("GroupBox5"), QStringLiteral(" PGA "), {240, 16, 273, 81});
    Label5 = MakeLabel(GroupBox5, QStringLiteral("Label5"), QStringLiteral("Канал 1:"), {16, 20});
    cbChanal1 = MakeList(GroupBox5, QStringLiteral("cbChanal1"), {64, 16, 49, 21}, GainItems());
    Label5->setBuddy(cbChanal1);
    // Its click rebuilds the record, where it sets or clears the TestMode bit of Gain1; cbTestADC2
    // does the same for Gain2.
    cbTestADC1 = MakeCheckBox(GroupBox5, QStringLiteral("cbTestADC1"),
        QStringLiteral("Режим Теста"), {136, 18, 97, 17}, buttonStyle_);
    Label6 = MakeLabel(GroupBox5, QStringLiteral("Label6"), QStringLiteral("Канал 2:"), {16, 52});
    cbChanal2 = MakeList(GroupBox5, QStringLiteral("cbChanal2"), {64, 48, 49, 21}, GainItems());
    Label6->setBuddy(cbChanal2);
    cbTestADC2 = MakeCheckBox(GroupBox5, QStringLiteral("cbTestADC2"),
        QStringLiteral("Режим Теста"), {136, 50, 97, 17}, buttonStyle_);

    GroupBox6 = MakeGroupBox(
        GroupBox1, QStringLiteral("GroupBox6"), QStringLiteral(" Буфер "), {16, 104, 97, 73});
    // The two buttons of each group box share a parent, so Qt's auto-exclusivity makes them a
    // pair: checking one unchecks the other, which SetPair relies on.
    rbBufferEnable = MakeRadio(GroupBox6, QStringLiteral("rbBufferEnable"),
        QStringLiteral("Включен"), {8, 24, 81, 17}, buttonStyle_);
    rbBufferDisable = MakeRadio(GroupBox6, QStringLiteral("rbBufferDisable"),
        QStringLiteral("Выключен"), {8, 48, 73, 17}, buttonStyle_);

    GroupBox7 = MakeGroupBox(
        GroupBox1, QStringLiteral("GroupBox7"), QStringLiteral(" Диапазон "), {128, 104, 97, 73});
    rbRangeH = MakeRadio(GroupBox7, QStringLiteral("rbRangeH"), QStringLiteral("±2.5 В"),
        {8, 24, 57, 17}, buttonStyle_);
    rbRangeL = MakeRadio(GroupBox7, QStringLiteral("rbRangeL"), QStringLiteral("±1.25 В"),
        {8, 48, 57, 17}, buttonStyle_);
    // The range is fixed: the operator can neither click nor reach these.
    rbRangeH->setEnabled(false);
    rbRangeL->setEnabled(false);

    GroupBox8 = MakeGroupBox(GroupBox1, QStringLiteral("GroupBox8"),
        QStringLiteral(" Входной Диапазон "), {240, 104, 121, 73});
    rbUnipolar = MakeRadio(GroupBox8, QStringLiteral("rbUnipolar"), QStringLiteral("Униполярный"),
        {8, 24, 89, 17}, buttonStyle_);
    rbBipolar = MakeRadio(GroupBox8, QStringLiteral("rbBipolar"), QStringLiteral("Биполярный"),
        {8, 48, 89, 17}, buttonStyle_);

    GroupBox9 = MakeGroupBox(GroupBox1, QStringLiteral("GroupBox9"),
        QStringLiteral(" Частота Модулятора "), {376, 104, 137, 73});
    rbFmod128 = MakeRadio(GroupBox9, QStringLiteral("rbFmod128"), QStringLiteral("fmod=fosc/128"),
        {8, 24, 105, 17}, buttonStyle_);
    rbFmod256 = MakeRadio(GroupBox9, QStringLiteral("rbFmod256"), QStringLiteral("fmod=fosc/256"),
        {8, 48, 105, 17}, buttonStyle_);
}

void TForm1::BuildReadingGroups()
{
    // The reading groups sit below GroupBox1, whose bottom edge is 193 - 1 = 192, and start at y
    // 200.
    GroupBox2 = MakeGroupBox(
        ClientArea, QStringLiteral("GroupBox2"), QStringLiteral(" АЦП "), {8, 200, 321, 89});
    Label1 = MakeLabel(GroupBox2, QStringLiteral("Label1"), QStringLiteral("Канал 1:"), {16, 27});
    ADC1 = MakeReadOnlyField(GroupBox2, QStringLiteral("ADC1"), {64, 24, 89, 21});
    Label1->setBuddy(ADC1);
    Label8 = MakeLabel(GroupBox2, QStringLiteral("Label8"), QStringLiteral("В"), {160, 28});
    Label9 = MakeLabel(GroupBox2, QStringLiteral("Label9"), QStringLiteral("Код АЦП:"), {192, 27});
    Code1 = MakeReadOnlyField(GroupBox2, QStringLiteral("Code1"), {248, 24, 57, 21});
    Label9->setBuddy(Code1);
    Label2 = MakeLabel(GroupBox2, QStringLiteral("Label2"), QStringLiteral("Канал 2:"), {16, 59});
    ADC2 = MakeReadOnlyField(GroupBox2, QStringLiteral("ADC2"), {64, 56, 89, 21});
    Label2->setBuddy(ADC2);
    Label10 = MakeLabel(GroupBox2, QStringLiteral("Label10"), QStringLiteral("В"), {160, 60});
    Label11
        = MakeLabel(GroupBox2, QStringLiteral("Label11"), QStringLiteral("Код АЦП:"), {192, 59});
    Code2 = MakeReadOnlyField(GroupBox2, QStringLiteral("Code2"), {248, 56, 57, 21});
    Label11->setBuddy(Code2);

    GroupBox3 = MakeGroupBox(ClientArea, QStringLiteral("GroupBox3"),
        QStringLiteral(" Температура "), {344, 200, 193, 89});
    // cbUseT raises no configuration event: UseThermometer reads it when the poll cycle asks.
    cbUseT = MakeCheckBox(GroupBox3, QStringLiteral("cbUseT"),
        QStringLiteral("Использовать термометр"), {16, 24, 153, 17}, buttonStyle_);
    Label3
        = MakeLabel(GroupBox3, QStringLiteral("Label3"), QStringLiteral("Температура:"), {16, 59});
    Temp = MakeReadOnlyField(GroupBox3, QStringLiteral("Temp"), {96, 56, 57, 21});
    Label3->setBuddy(Temp);
    Label7 = MakeLabel(GroupBox3, QStringLiteral("Label7"), QStringLiteral("°С"), {160, 59});
}

void TForm1::BuildStatusBar()
{
    // One text over the whole width, kept in a permanent label so that no
    // temporary message of the toolkit can cover or clear it.
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);
    StatusBar->setFixedHeight(19);
    StatusLine = new QLabel(StatusBar);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    // The text is clipped where the window is narrower than it: a long
    // message must neither widen the window nor keep the operator from
    // making it narrower.
    StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 1 lets the label take all the width the bar has beside its size grip.
    StatusBar->addPermanentWidget(StatusLine, 1);
    setStatusBar(StatusBar);
}

void TForm1::SetTabOrder()
{
    const std::array<QWidget *, 20> order {
        Button1,
        cbFreequ,
        cbTestADC1,
        cbTestADC2,
        cbChanal1,
        cbChanal2,
        rbBufferEnable,
        rbBufferDisable,
        rbRangeH,
        rbRangeL,
        rbUnipolar,
        rbBipolar,
        rbFmod128,
        rbFmod256,
        ADC1,
        ADC2,
        Code1,
        Code2,
        Temp,
        cbUseT,
    };
    // Each call places the second widget right after the first, so chaining neighbours makes the
    // array's order the Tab order, from Button1 to cbUseT.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Run after the chain: Tab passes over a button with ClickFocus although it stays in the
    // chain, so only one button of each pair is reached.
    UpdateRadioTabStops();
}

// Of each radio pair only the checked button is a Tab stop (the first one
// while neither is checked).
void TForm1::UpdateRadioTabStops()
{
    const std::array<std::pair<QRadioButton *, QRadioButton *>, 4> pairs {{
        {rbBufferEnable, rbBufferDisable},
        {rbRangeH, rbRangeL},
        {rbUnipolar, rbBipolar},
        {rbFmod128, rbFmod256},
    }};
    for (const auto &[first, second] : pairs) {
        // With rbBipolar checked, rbUnipolar gets ClickFocus and rbBipolar StrongFocus; with
        // neither checked, the first button stays the stop.
        const bool secondIsStop = second->isChecked();
        first->setFocusPolicy(secondIsStop ? Qt::ClickFocus : Qt::StrongFocus);
        second->setFocusPolicy(secondIsStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TForm1::BindConfigurationEvents()
{
    // The operator's changes only: a selection in a list (even of the item
    // already shown), a click on a test box, a click that checks a radio
    // button. Setting a control from code raises none of them.
    for (QComboBox *list : {cbFreequ, cbChanal1, cbChanal2})
        connect(list, &QComboBox::activated, this, &TForm1::rbBufferEnableClick);
    for (QCheckBox *box : {cbTestADC1, cbTestADC2})
        connect(box, &QCheckBox::clicked, this, &TForm1::rbBufferEnableClick);
    for (OperatorRadioButton *button : {rbBufferEnable, rbBufferDisable, rbRangeH, rbRangeL,
             rbUnipolar, rbBipolar, rbFmod128, rbFmod256}) {
        // Every control ends in the same handler, which rebuilds the whole record from all
        // controls and writes it to the unit, so it need not know which control changed.
        connect(
            button, &OperatorRadioButton::CheckedByOperator, this, &TForm1::rbBufferEnableClick);
        // toggled also fires when ShowConfiguration checks a button from code, so the Tab stops
        // follow the stored record as well as the operator.
        connect(button, &QRadioButton::toggled, this, &TForm1::UpdateRadioTabStops);
    }
}
