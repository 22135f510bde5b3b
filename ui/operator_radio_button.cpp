#include "operator_radio_button.h"

#include <utility>

OperatorRadioButton::OperatorRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    // The click signal comes after the state has changed and the button has
    // been repainted, so the handler sees the pair as the operator left it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (std::exchange(changedByClick_, false))
            Q_EMIT CheckedByOperator();
    });
}

void OperatorRadioButton::nextCheckState()
{
    QRadioButton::nextCheckState();
    changedByClick_ = isChecked();
}
