/*
 * Implements the operator questions with Qt's standard file dialogs and message boxes, each
 * blocking until answered. An empty path from a file dialog means cancel, and only an explicit Yes
 * allows a replace.
 */
#include "operator_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace veltar {

std::optional<QString> ModalDialogs::AskSaveFile(
    QWidget *parent, const QString &title, const QString &suggested, const QString &filter)
{
    // Replacing is asked by the caller, once, whatever the dialog is.
    const QString path = QFileDialog::getSaveFileName(
        parent, title, suggested, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    // The file dialogs return an empty path on cancel.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> ModalDialogs::AskOpenFile(
    QWidget *parent, const QString &title, const QString &filter)
{
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool ModalDialogs::ConfirmReplace(QWidget *parent, const QString &path)
{
    const auto answer = QMessageBox::question(parent, QStringLiteral("Замена файла"),
        QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(path),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // No is the default button, so pressing Enter keeps the existing file.
    return answer == QMessageBox::Yes;
}

void ModalDialogs::ShowError(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

} // namespace veltar
