/*
 * Keeps one review window per file and at most one load per file, both keyed by KeyOf. Open raises
 * a window already open, does nothing for a file still loading, and otherwise starts a
 * ReviewLoader behind a progress dialog that can cancel it. Loaded, Failed and Cancelled all end
 * in EndLoad, which closes the dialog, drops the loader and emits LoadEnded; only Loaded also
 * makes a window.
 */
#include "reviews.h"

#include "operator_dialogs.h"
#include "review_loader.h"
#include "review_window.h"

#include <QFileInfo>
#include <QProgressDialog>

namespace veltar {

namespace {

QString Title()
{
    return QStringLiteral("Просмотр записи");
}

} // namespace

Reviews::Reviews(OperatorDialogs &dialogs, QObject *parent)
    : QObject(parent)
    , dialogs_(dialogs)
{ }

Reviews::~Reviews()
{
    loads_.clear();
    // windows_ holds QPointers, so a window already deleted elsewhere reads as null here, and
    // deleting null does nothing.
    for (auto &[key, window] : windows_)
        delete window.data();
}

QString Reviews::KeyOf(const QString &path)
{
    // canonicalFilePath resolves links and dot segments, so "dir/../rec.csv" and "rec.csv" give
    // one key; it is empty for a file that does not exist, and then the absolute path is the key.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

ReviewWindow *Reviews::WindowFor(const QString &path) const
{
    const auto found = windows_.find(KeyOf(path));
    return found == windows_.end() ? nullptr : found->second.data();
}

QProgressDialog *Reviews::ProgressFor(const QString &path) const
{
    const auto found = loads_.find(KeyOf(path));
    return found == loads_.end() ? nullptr : found->second.progress.data();
}

void Reviews::AskAndOpen(QWidget *parent)
{
    const std::optional<QString> path = dialogs_.AskOpenFile(
        parent, QStringLiteral("Открыть запись"), QStringLiteral("Записи (*.csv);;Все файлы (*)"));
    if (path)
        Open(*path);
}

void Reviews::Open(const QString &path)
{
    const QString key = KeyOf(path);
    if (ReviewWindow *window = WindowFor(path)) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    // A second Open of a file still loading leaves its load and progress dialog as they are.
    if (loads_.count(key) > 0)
        return;
    // The entry is made before Start, so Loading reports true from here until EndLoad erases it.
    Load &load = loads_[key];
    load.loader = std::make_unique<ReviewLoader>(path);
    load.progress = new QProgressDialog(
        QStringLiteral("Загрузка записи %1...").arg(QFileInfo(path).fileName()),
        QStringLiteral("Отмена"), 0, 100);
    load.progress->setObjectName(QStringLiteral("ReviewProgress"));
    load.progress->setWindowTitle(Title());
    // Once EndLoad closes the dialog it deletes itself, and the QPointer in the load then reads
    // null.
    load.progress->setAttribute(Qt::WA_DeleteOnClose);
    // A load that ends within 300 ms finishes before the dialog appears.
    load.progress->setMinimumDuration(300);
    ReviewLoader *loader = load.loader.get();
    connect(load.progress, &QProgressDialog::canceled, loader, &ReviewLoader::Cancel);
    connect(loader, &ReviewLoader::Progress, load.progress, &QProgressDialog::setValue);
    // Each lambda takes the key by value and has this as its context, so it stops being called
    // once Reviews is gone.
    connect(loader, &ReviewLoader::Cancelled, this, [this, key] { EndLoad(key); });
    connect(loader, &ReviewLoader::Failed, this, [this, key, path](const QString &reason) {
        EndLoad(key);
        dialogs_.ShowError(nullptr, Title(),
            QStringLiteral("Запись %1 не открыта:\n%2").arg(QFileInfo(path).fileName(), reason));
    });
    connect(loader, &ReviewLoader::Loaded, this,
        [this, key, path](std::shared_ptr<const record::LoadedRecording> recording) {
            auto *window = new ReviewWindow(path, std::move(recording));
            // Stored before EndLoad, so that anyone reacting to LoadEnded already finds the window
            // through WindowFor.
            windows_[key] = window;
            EndLoad(key);
            window->show();
        });
    // Started only after every signal is connected, so no Progress or ending is missed.
    loader->Start();
}

void Reviews::EndLoad(const QString &key)
{
    const auto found = loads_.find(key);
    if (found == loads_.end())
        return;
    if (found->second.progress)
        found->second.progress->close();
    // The loader's signal is still being delivered: let it go afterwards.
    found->second.loader.release()->deleteLater();
    loads_.erase(found);
    // The signal carries the key (the canonical or absolute path), not the path as Open was given
    // it.
    Q_EMIT LoadEnded(key);
}

} // namespace veltar
