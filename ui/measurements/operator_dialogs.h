#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace veltar {

// The questions and messages the measurement windows put to the operator.
// The program asks through modal dialogs; tests answer through a double.
class OperatorDialogs
{
public:
    virtual ~OperatorDialogs() = default;
    // A file to write, starting at `suggested`; none when cancelled. `filter`
    // as Qt's file dialogs take it. The dialog does not ask about replacing.
    virtual std::optional<QString> AskSaveFile(
        QWidget *parent, const QString &title, const QString &suggested, const QString &filter)
        = 0;
    // An existing file to read; none when cancelled.
    virtual std::optional<QString> AskOpenFile(
        QWidget *parent, const QString &title, const QString &filter)
        = 0;
    // Whether the existing file `path` may be replaced.
    virtual bool ConfirmReplace(QWidget *parent, const QString &path) = 0;
    virtual void ShowError(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The platform's file dialog and message boxes.
class ModalDialogs final : public OperatorDialogs
{
public:
    std::optional<QString> AskSaveFile(QWidget *parent, const QString &title,
        const QString &suggested, const QString &filter) override;
    std::optional<QString> AskOpenFile(
        QWidget *parent, const QString &title, const QString &filter) override;
    bool ConfirmReplace(QWidget *parent, const QString &path) override;
    void ShowError(QWidget *parent, const QString &title, const QString &text) override;
};

} // namespace veltar
