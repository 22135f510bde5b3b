#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QPushButton;

// The About box: the product's name, the maker's logo and contact lines, and
// an OK button. It is created once, hidden, and shown modally with exec() as
// often as the operator asks; closing only hides it. The first showing is
// centred on the screen of the parent window, every later one opens where the
// box was when it was last closed.
class TFormAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button1 = nullptr;

public Q_SLOTS:
    // The OK button: closes the box, which ends the modal showing.
    void Button1Click();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void BuildControls();
    QLabel *AddLabel(const char *name, const QString &text, int left, int top);
    void FitLabelsToText();
    void PlaceBeforeShowing();

    std::optional<QPoint> lastPosition_;
};
