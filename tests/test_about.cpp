// The About box as the operator sees it: its controls, its frame, its font,
// the pictures, and modal showing: closed by OK, the close box or Enter, shown
// again as the same instance where it was last closed.
#include "About.h"
#include "app_icon.h"
#include "window_font.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// Readable failure messages for Qt's geometry types (found by argument lookup).
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

// Prints a size as "width x height", so a failing EXPECT_EQ on sizes reads, for example, "253 x
// 142" in the message.
void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << " x " << s.height();
}

// Prints a rectangle as its top-left corner and then its size, in the same forms as the point and
// size printers above.
void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace {

// Each test gets a fresh parent widget standing for the main window and a fresh About box owned by
// it; the box is destroyed with mainWindow when the fixture ends.
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The font is set on the parent before the box is made, so the box can take it from its
        // parent as it is built; TakesTheMainWindowsFont depends on this order.
        mainWindow.setFont(WindowFont());
        mainWindow.resize(553, 397);
        about = new TFormAbout(&mainWindow);
    }

    // Looks up a descendant of the box by object name and type; a child with that name but another
    // type gives null, which the table test stops on with ASSERT_NE.
    template <typename W> W *Control(const char *name) const
    {
        return about->findChild<W *>(QString::fromLatin1(name));
    }

    QWidget mainWindow;
    TFormAbout *about = nullptr; // owned by mainWindow
};

// -1 for a size that follows the text.
struct ControlRow
{
    // Object name the control is looked up by.
    const char *name;
    // Exact class name from the meta-object, so a subclass of the expected class would not match.
    const char *kind;
    // Object name of the control's direct parent widget.
    const char *parent;
    QRect geometry;
    // Expected label or button text; empty for the panel and the picture, which TextOf reports as
    // empty.
    const char *text;
};

// Image1 sits at (1, 1) inside Panel1 with size 67 x 67, which is the 69 x 69 panel less its
// one-pixel frame on each side.
const ControlRow ControlTable[] = {
    {"Panel1", "QFrame", "FormAbout", {8, 8, 69, 69}, ""},
    {"Image1", "QLabel", "Panel1", {1, 1, 67, 67}, ""},
    {"Label1", "QLabel", "FormAbout", {96, 8, -1, -1}, "24-разрядный внешний АЦП"},
    {"StaticText1", "QLabel", "FormAbout", {96, 24, -1, 17}, "VELTAR-2T"},
    {"Label2", "QLabel", "FormAbout", {96, 40, -1, -1}, "URL: www.example.org"},
    {"Label3", "QLabel", "FormAbout", {96, 56, -1, -1}, "E-mail: veltar@example.org"},
    {"Label4", "QLabel", "FormAbout", {96, 72, -1, -1}, "Телефон: +7 (000) 000-00-00"},
    {"Button1", "QPushButton", "FormAbout", {96, 104, 75, 25}, "OK"},
};

// Text shown by a label or a push button; an empty string for any other widget, as the QFrame row
// expects.
QString TextOf(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (const auto *button = qobject_cast<const QPushButton *>(w))
        return button->text();
    return {};
}

TEST_F(AboutBoxTest, EachControlHasItsKindParentPlaceSizeAndText)
{
    for (const ControlRow &row : ControlTable) {
        SCOPED_TRACE(row.name);
        const QWidget *w = Control<QWidget>(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), row.kind);
        EXPECT_EQ(w->parentWidget()->objectName().toStdString(), row.parent);
        EXPECT_EQ(w->pos(), row.geometry.topLeft());
        const QSize hint = w->sizeHint();
        // A width of -1 takes the size hint, so for Label1 the expected width is whatever its text
        // needs in the current font, while StaticText1 keeps a fixed height of 17 with a hinted
        // width.
        const int width = row.geometry.width() < 0 ? hint.width() : row.geometry.width();
        const int height = row.geometry.height() < 0 ? hint.height() : row.geometry.height();
        EXPECT_EQ(w->size(), QSize(width, height));
        EXPECT_EQ(TextOf(w).toStdString(), row.text);
        // Only Button1 may take focus; every other control must have Qt::NoFocus.
        EXPECT_EQ(w->focusPolicy() != Qt::NoFocus, w == about->Button1);
    }
    // The members are the controls of the same names.
    EXPECT_EQ(about->Panel1, Control<QFrame>("Panel1"));
    EXPECT_EQ(about->Image1, Control<QLabel>("Image1"));
    EXPECT_EQ(about->StaticText1, Control<QLabel>("StaticText1"));
    EXPECT_EQ(about->Label4, Control<QLabel>("Label4"));
}

TEST_F(AboutBoxTest, PanelIsALoweredBevelAroundTheLogo)
{
    EXPECT_EQ(about->Panel1->frameShape(), QFrame::Panel);
    EXPECT_EQ(about->Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(about->Panel1->lineWidth(), 1);
    // The contents rectangle is the panel less its frame: 69 - 2 * 1 = 67 each way, starting at
    // (1, 1), exactly where Image1 is placed.
    EXPECT_EQ(about->Panel1->contentsRect(), QRect(1, 1, 67, 67));
    EXPECT_EQ(about->Image1->pixmap().size(), QSize(67, 67));
    EXPECT_EQ(about->StaticText1->frameShape(), QFrame::NoFrame);
}

TEST_F(AboutBoxTest, TextsFitTheBoxInTheMainWindowsFont)
{
    const QRect client = about->rect();
    const char *const lines[] = {"Label1", "StaticText1", "Label2", "Label3", "Label4"};
    int previousTextEnd = 0;
    for (const char *name : lines) {
        SCOPED_TRACE(name);
        const QLabel *label = Control<QLabel>(name);
        ASSERT_NE(label, nullptr);
        // The right edge is streamed so a failure shows how far the label runs past the box.
        EXPECT_TRUE(client.contains(label->geometry())) << label->geometry().right();
        // The label must be at least as wide as its text, so no text is clipped.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        // Each line's text ends above the next line.
        EXPECT_GE(label->y(), previousTextEnd);
        // End of this line's text is its top plus one line height of its font; the next label must
        // start at or below it.
        previousTextEnd = label->y() + label->fontMetrics().height();
    }
    // The last line, Label4, must end at or above the top of the OK button.
    EXPECT_LE(previousTextEnd, about->Button1->y());
}

TEST_F(AboutBoxTest, FrameIsAFixedDialogWithACloseBoxOnly)
{
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_EQ(about->windowType(), Qt::Dialog);
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    // No minimise, maximise or help box, and no caption icon (which on Windows
    // comes with the system-menu hint).
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
#ifdef Q_OS_WIN
    // Elsewhere Qt adds the hint to any frame with a close box; it changes nothing there.
    EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
#endif

    // Equal minimum and maximum sizes keep the box from being resized whatever a platform does
    // with the fixed-size hint.
    EXPECT_EQ(about->size(), QSize(253, 142));
    EXPECT_EQ(about->minimumSize(), QSize(253, 142));
    EXPECT_EQ(about->maximumSize(), QSize(253, 142));
    EXPECT_EQ(about->windowTitle().toStdString(), "О программе");
    EXPECT_EQ(about->backgroundRole(), QPalette::Button);
    EXPECT_TRUE(about->autoFillBackground());
    EXPECT_TRUE(about->Button1->isDefault());
    // The box must not delete itself when closed, so the same instance can be shown again.
    EXPECT_FALSE(about->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(AboutBoxTest, TakesTheMainWindowsFont)
{
    EXPECT_EQ(about->font(), WindowFont());
    EXPECT_EQ(about->Label1->font(), WindowFont());
    EXPECT_EQ(about->Button1->font(), WindowFont());

    // A later change of the main window's font reaches the box as well, and
    // the text lines follow their text's new size.
    QFont bigger = WindowFont();
    bigger.setPixelSize(13);
    // Qt passes a parent's font on to children that set none of their own, so this reaches the box
    // and its labels only if none of them set a font explicitly.
    mainWindow.setFont(bigger);
    EXPECT_EQ(about->Label2->font(), bigger);
    for (const QLabel *label : {about->Label1, about->Label2, about->Label3, about->Label4}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // Each label must follow its new size hint instead of keeping the size it had with the old
        // font.
        EXPECT_EQ(label->size(), label->sizeHint());
        EXPECT_GE(label->width(), QFontMetrics(bigger).horizontalAdvance(label->text()));
    }
    // StaticText1 keeps its fixed height of 17 even with the larger font.
    EXPECT_EQ(about->StaticText1->height(), 17);
}

// One way of closing the open box, run from inside its modal loop.
struct Closer
{
    const char *how;
    // Action run on the open box; it must end the box's modal loop.
    std::function<void(TFormAbout &)> close;
};

// Sends a Return press straight to the box; QDialog answers it by clicking its default button,
// Button1.
void PressEnter(TFormAbout &box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &press);
}

// Shows the box with exec(); once it is up, `whileOpen` runs and then `closer`
// closes it. A guard ends the loop if the closer fails to, so that a fault
// fails the test instead of hanging it.
bool ExecAndClose(TFormAbout &box, const std::function<void()> &whileOpen, const Closer &closer)
{
    bool closedByGuard = false;
    // A zero-delay timer fires only once exec() has entered its event loop, so whileOpen sees the
    // box already shown and modal.
    QTimer::singleShot(0, &box, [&] {
        whileOpen();
        closer.close(box);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &box, [&] {
        closedByGuard = true;
        // done() ends the loop exec() runs; the flag records that the closer failed to end it.
        box.done(QDialog::Rejected);
    });
    guard.start(10000);
    box.exec();
    // True only when the closer itself ended the loop.
    return !closedByGuard;
}

TEST_F(AboutBoxTest, ModalShowingEndsOnEveryCloseAndReopensWhereClosed)
{
    mainWindow.show();
    // The guarded pointer turns null if the box is deleted, which tells a close that deletes apart
    // from one that only hides.
    QPointer<TFormAbout> box(about);
    const Closer closers[] = {
        {"Button1 clicked", [](TFormAbout &b) { b.Button1->click(); }},
        {"close box", [](TFormAbout &b) { b.windowHandle()->close(); }},
        {"Enter on the default button", PressEnter},
    };

    const QRect screen = mainWindow.screen()->geometry();
    std::optional<QPoint> closedAt;
    int showing = 0;
    for (const Closer &closer : closers) {
        SCOPED_TRACE(closer.how);
        // Each showing moves the box to a different point, (40, 30), (70, 50) and then (100, 70),
        // so a reopening at the last point cannot match an earlier one by chance.
        const QPoint movedTo(40 + 30 * showing, 30 + 20 * showing);
        QRect shownAt;
        bool wasVisible = false;
        bool wasModal = false;
        const bool closed = ExecAndClose(
            *about,
            [&] {
                wasVisible = about->isVisible();
                wasModal = QApplication::activeModalWidget() == about
                    && about->windowModality() == Qt::ApplicationModal;
                // Frame geometry, title bar included, taken before the move below.
                shownAt = about->frameGeometry();
                // The operator drags the box elsewhere before closing it.
                about->move(movedTo);
                // Lets the move take effect before the closer runs.
                QCoreApplication::processEvents();
            },
            closer);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(wasVisible);
        EXPECT_TRUE(wasModal);
        if (!closedAt) {
            // First showing: centred on the main window's screen.
            EXPECT_LE(std::abs(shownAt.center().x() - screen.center().x()), 1);
            EXPECT_LE(std::abs(shownAt.center().y() - screen.center().y()), 1);
        } else {
            // Later showings must open with the frame's top-left where the previous showing was
            // moved to.
            EXPECT_EQ(shownAt.topLeft(), *closedAt);
        }
        EXPECT_FALSE(about->isVisible());
        // Runs any pending deferred deletions, so a deleteLater issued on close would already have
        // removed the box before the null check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(box.isNull()) << "closing must only hide the box";
        closedAt = movedTo;
        ++showing;
    }
}

// With several screens the first showing is centred on the one that shows
// the main window, not on the primary one.
TEST_F(AboutBoxTest, FirstShowingIsCentredOnTheMainWindowsScreen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "needs a second screen (the offscreen platform's configfile option)";
    QScreen *second = screens.at(1);
    mainWindow.move(second->geometry().topLeft() + QPoint(20, 20));
    mainWindow.show();
    QCoreApplication::processEvents();
    // On a platform that leaves the window on the first screen the check would prove nothing, so
    // the test is skipped.
    if (mainWindow.screen() != second)
        GTEST_SKIP() << "the platform does not move windows between screens";

    QRect shownAt;
    const Closer byButton {"Button1 clicked", [](TFormAbout &b) { b.Button1->click(); }};
    // Only the frame's place on first showing matters here, so the box is closed by its button.
    EXPECT_TRUE(ExecAndClose(
        *about, [&] { shownAt = about->frameGeometry(); }, byButton));
    const QRect area = second->geometry();
    EXPECT_LE(std::abs(shownAt.center().x() - area.center().x()), 1) << shownAt.x();
    EXPECT_LE(std::abs(shownAt.center().y() - area.center().y()), 1) << shownAt.y();
}

TEST(AboutPictures, HaveTheirSizesAndColourDepths)
{
    // Called before any ":/" path is loaded.
    RegisterVeltarPictures();
    struct Picture
    {
        const char *path;
        QSize size;
        bool alpha;
    };
    const Picture pictures[] = {
        {":/icons/veltar-16.png", {16, 16}, true},
        {":/icons/veltar-32.png", {32, 32}, true},
        {":/images/logo.png", {67, 67}, false}, // 24-bit colour, no transparency
        {VELTAR_RESOURCES_DIR "/veltar-48.png", {48, 48}, true},
    };
    for (const Picture &p : pictures) {
        SCOPED_TRACE(p.path);
        const QImage image(QString::fromUtf8(p.path));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), p.size);
        EXPECT_EQ(image.hasAlphaChannel(), p.alpha);
    }
}

// The scalable icon for installation is well-formed SVG on the 48-unit grid
// of the 48-pixel picture.
TEST(AboutPictures, ScalableIconIsWellFormedSvg)
{
    QFile file(QStringLiteral(VELTAR_RESOURCES_DIR "/veltar.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The root element must be svg with the 48-unit viewBox.
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString().toStdString(), "svg");
    EXPECT_EQ(
        xml.attributes().value(QStringLiteral("viewBox")).toString().toStdString(), "0 0 48 48");
    int shapes = 0;
    // Counts rect and path elements anywhere in the document; a parse error ends the loop early
    // and is reported below.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QStringLiteral("rect") || xml.name() == QStringLiteral("path")))
            ++shapes;
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // At least three shapes, so an empty or near-empty drawing fails.
    EXPECT_GT(shapes, 2);
}

// The small icons keep to the 16 colours of the classic palette.
TEST(AboutPictures, SmallIconsUseOnlySixteenColours)
{
    RegisterVeltarPictures();
    const QSet<QRgb> palette = {
        qRgb(0x00, 0x00, 0x00),
        qRgb(0x80, 0x00, 0x00),
        qRgb(0x00, 0x80, 0x00),
        qRgb(0x80, 0x80, 0x00),
        qRgb(0x00, 0x00, 0x80),
        qRgb(0x80, 0x00, 0x80),
        qRgb(0x00, 0x80, 0x80),
        qRgb(0xC0, 0xC0, 0xC0),
        qRgb(0x80, 0x80, 0x80),
        qRgb(0xFF, 0x00, 0x00),
        qRgb(0x00, 0xFF, 0x00),
        qRgb(0xFF, 0xFF, 0x00),
        qRgb(0x00, 0x00, 0xFF),
        qRgb(0xFF, 0x00, 0xFF),
        qRgb(0x00, 0xFF, 0xFF),
        qRgb(0xFF, 0xFF, 0xFF),
    };
    ASSERT_EQ(palette.size(), 16);

    for (const char *path : {":/icons/veltar-16.png", ":/icons/veltar-32.png"}) {
        SCOPED_TRACE(path);
        // Converting to ARGB32 gives each pixel as a full colour whatever format the file is
        // stored in, such as indexed colour.
        const QImage image = QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        QSet<QRgb> used;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Fully transparent pixels are skipped; any other pixel must be fully opaque, with
                // no partial alpha.
                if (qAlpha(pixel) == 0)
                    continue;
                EXPECT_EQ(qAlpha(pixel), 255) << x << "," << y;
                // Alpha is forced to 0xFF, as the qRgb values carry it, so a pixel that failed the
                // opacity check is still judged on its colour alone.
                used.insert(pixel | 0xFF000000u);
            }
        // At least three distinct colours, so a blank or single-colour icon fails.
        EXPECT_GE(used.size(), 3);
        for (QRgb c : used)
            EXPECT_TRUE(palette.contains(c)) << std::hex << c;
    }
}

TEST(AboutPictures, IconOffersBothWindowSizes)
{
    const QIcon icon = VeltarIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // Asking for 16 x 16 must give exactly that size.
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

} // namespace
