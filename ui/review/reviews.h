#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QProgressDialog;
class QWidget;

namespace veltar {

class OperatorDialogs;
class ReviewLoader;
class ReviewWindow;

// The review windows of recordings: one per file (opening a file again
// raises its window), each loaded in a worker thread behind a progress
// dialog that can cancel it. A file that cannot be read gives a message
// naming the line and what is wrong, and no window.
class Reviews final : public QObject
{
    Q_OBJECT

public:
    explicit Reviews(OperatorDialogs &dialogs, QObject *parent = nullptr);
    // Closes every review window.
    ~Reviews() override;

    // Asks for a recording, then opens it.
    void AskAndOpen(QWidget *parent);
    // Opens a review of the recording at path, or raises the one open for it.
    void Open(const QString &path);

    ReviewWindow *WindowFor(const QString &path) const;
    bool Loading(const QString &path) const { return loads_.count(KeyOf(path)) > 0; }
    QProgressDialog *ProgressFor(const QString &path) const;

Q_SIGNALS:
    // A load has ended: with a window, with the message shown, or cancelled.
    void LoadEnded(const QString &path);

private:
    struct Load
    {
        std::unique_ptr<ReviewLoader> loader;
        QPointer<QProgressDialog> progress;
    };
    static QString KeyOf(const QString &path);
    void EndLoad(const QString &key);

    OperatorDialogs &dialogs_;
    std::map<QString, QPointer<ReviewWindow>> windows_;
    std::map<QString, Load> loads_;
};

} // namespace veltar
