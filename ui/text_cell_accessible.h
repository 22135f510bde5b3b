#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace veltar {

class TextCells;

// One cell of a widget's text cells as assistive technology sees it: static
// text with the cell's name and, as its value, the text it shows. It reads
// the cells while they live and is invalid after.
class TextCellAccessible final : public QAccessibleInterface
{
public:
    TextCellAccessible(QWidget *owner, std::weak_ptr<const TextCells> cells, int cell);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override;

private:
    QPointer<QWidget> owner_;
    std::weak_ptr<const TextCells> cells_;
    int cell_;
};

} // namespace veltar
