#include "About.h"

#include "app_icon.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

constexpr int BoxWidth = 253;
constexpr int BoxHeight = 142;
constexpr int TextLeft = 96;
constexpr int StaticTextHeight = 17;

// The maker's contact lines. Reserved example values: they name no one.
QString WebAddress()
{
    return QStringLiteral("www.example.org");
}

QString MailAddress()
{
    return QStringLiteral("veltar@example.org");
}

QString Telephone()
{
    return QStringLiteral("+7 (000) 000-00-00");
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent)
{
    RegisterVeltarPictures();
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе"));
    // A fixed dialog frame with a caption and a close box only. The system
    // menu hint stays off on purpose: on Windows it brings back the caption's
    // icon, while the close box alone already gives the system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(BoxWidth, BoxHeight);
    // The box takes its font from the main window, as the main window's
    // controls do.
    setAttribute(Qt::WA_WindowPropagation);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    BuildControls();
}

void TFormAbout::BuildControls()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 69, 69);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(1, 1, 67, 67);
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));

    Label1 = AddLabel("Label1", QStringLiteral("24-разрядный внешний АЦП"), TextLeft, 8);
    StaticText1 = AddLabel("StaticText1", QStringLiteral("VELTAR-2T"), TextLeft, 24);
    // Taller than its text, which stands at the top as in the other lines.
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2 = AddLabel("Label2", QStringLiteral("URL: ") + WebAddress(), TextLeft, 40);
    Label3 = AddLabel("Label3", QStringLiteral("E-mail: ") + MailAddress(), TextLeft, 56);
    Label4 = AddLabel("Label4", QStringLiteral("Телефон: ") + Telephone(), TextLeft, 72);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(TextLeft, 104, 75, 25);
    Button1->setDefault(true);
    Button1->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TFormAbout::Button1Click);
    FitLabelsToText();
}

// The text lines are as wide and high as their text in the current font;
// the product name keeps its fixed height.
void TFormAbout::FitLabelsToText()
{
    for (QLabel *label : {Label1, StaticText1, Label2, Label3, Label4})
        label->adjustSize();
    StaticText1->resize(StaticText1->width(), StaticTextHeight);
}

void TFormAbout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange && Label1)
        FitLabelsToText();
    QDialog::changeEvent(event);
}

QLabel *TFormAbout::AddLabel(const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

void TFormAbout::Button1Click()
{
    close();
}

void TFormAbout::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        PlaceBeforeShowing();
    QDialog::showEvent(event);
}

void TFormAbout::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        lastPosition_ = pos();
    QDialog::hideEvent(event);
}

// The first showing is centred on the screen that shows the parent window;
// every later one goes back to where the box was last closed.
void TFormAbout::PlaceBeforeShowing()
{
    if (lastPosition_) {
        move(*lastPosition_);
        return;
    }
    const QWidget *owner = parentWidget() ? parentWidget()->window() : this;
    const QScreen *screen = owner->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize frame = frameGeometry().size();
    move(area.x() + (area.width() - frame.width()) / 2,
        area.y() + (area.height() - frame.height()) / 2);
}
