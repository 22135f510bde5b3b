#pragma once

#include <QComboBox>

// A drop-down list that the mouse wheel changes only while it has the
// keyboard focus. Without the focus the wheel passes over it to whatever lies
// beneath, so that turning the wheel while moving across the window never
// changes a selection (and with it the unit's configuration) by accident. A
// click or Tab gives the focus as usual; the wheel alone never does.
class FocusedWheelList final : public QComboBox
{
    Q_OBJECT

public:
    explicit FocusedWheelList(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
