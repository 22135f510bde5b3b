#pragma once

#include <QLayout>

#include <functional>

namespace veltar {

// A layout that lays nothing out and only listens: a child widget of its
// widget that changes what it needs (a label's new text, font or margins)
// tells its parent's layout so at once, and this one calls `changed`
// instead of asking for the widget to be laid out again later. The widget
// places its children itself. Without a layout, each such change of a child
// posts its parent an event, which is the dearer part of a new text.
class ChildGeometryListener final : public QLayout
{
    Q_OBJECT

public:
    ChildGeometryListener(QWidget *parent, std::function<void()> changed);

    void invalidate() override;

    // It holds no items: one given to it is deleted, its widget left alone.
    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;

private:
    std::function<void()> changed_;
};

} // namespace veltar
