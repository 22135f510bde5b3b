/*
 * Loads a recording away from the GUI thread. Start launches Work on a std::thread. Work reads the
 * sidecar for the configuration, then reads the file, posting progress and one outcome back as
 * queued calls on this object's thread. The destructor sets cancel_ and joins, so the worker
 * finishes before the object is destroyed.
 */
#include "review_loader.h"

#include "recording_reader.h"
#include "sidecar_summary.h"

#include <QMetaObject>

#include <utility>

namespace veltar {

ReviewLoader::ReviewLoader(QString path, QObject *parent)
    : QObject(parent)
    , path_(std::move(path))
{ }

ReviewLoader::~ReviewLoader()
{
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

void ReviewLoader::Start()
{
    worker_ = std::thread([this] { Work(); });
}

void ReviewLoader::Work()
{
    const std::filesystem::path path = path_.toStdU16String();
    const plot::SidecarSummary sidecar = plot::ReadSidecarSummary(path);
    auto read = record::ReadRecordingFile(
        path, sidecar.config, [this](std::uint64_t done, std::uint64_t total) {
            // For example, 1 of 3 done gives 33; a total of 0 reports 100.
            const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
            // shown_ holds the last percent posted, so each distinct percent is posted once and
            // repeated values post nothing.
            if (shown_.exchange(percent) != percent)
                QMetaObject::invokeMethod(
                    this, [this, percent] { Q_EMIT Progress(percent); }, Qt::QueuedConnection);
            // The callback returns false once cancel_ is set.
            return !cancel_;
        });
    // Cancellation is reported even when the read went on to finish, so no Loaded follows a
    // Cancel.
    if (cancel_) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Cancelled(); }, Qt::QueuedConnection);
        return;
    }
    if (!read) {
        const QString reason = QString::fromStdString(read.Message());
        QMetaObject::invokeMethod(
            this, [this, reason] { Q_EMIT Failed(reason); }, Qt::QueuedConnection);
        return;
    }
    // The loaded recording is shared as const, so the window and workers can read it from any
    // thread.
    auto recording = std::make_shared<const record::LoadedRecording>(std::move(read).Value());
    QMetaObject::invokeMethod(
        this, [this, recording] { Q_EMIT Loaded(recording); }, Qt::QueuedConnection);
}

} // namespace veltar
