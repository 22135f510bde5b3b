#pragma once

#include <QRadioButton>

// A radio button that tells when the operator checks it: a click with the
// mouse, the space key or an arrow key moving the check within its group box.
// Nothing is told for a click on the button that is already checked, nor when
// the program sets the state itself (setChecked).
class OperatorRadioButton final : public QRadioButton
{
    Q_OBJECT

public:
    explicit OperatorRadioButton(const QString &text, QWidget *parent = nullptr);

Q_SIGNALS:
    void CheckedByOperator();

protected:
    // Runs only inside a click, and only when the click changes the state.
    void nextCheckState() override;

private:
    bool changedByClick_ = false;
};
