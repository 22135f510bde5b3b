#pragma once

#include "loaded_recording.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace veltar {

// Reads a recording in a worker thread, so that the windows answer while a
// large file loads. Progress and the outcome arrive as signals in the
// thread that started it.
class ReviewLoader final : public QObject
{
    Q_OBJECT

public:
    explicit ReviewLoader(QString path, QObject *parent = nullptr);
    // Waits for the worker (cancelling it first).
    ~ReviewLoader() override;

    void Start();
    // Asks the worker to stop; it then reports Cancelled.
    void Cancel() { cancel_ = true; }
    const QString &Path() const { return path_; }

Q_SIGNALS:
    void Progress(int percent);
    void Loaded(std::shared_ptr<const record::LoadedRecording> recording);
    // What is wrong with the file ("line 12, elapsed_s: ..."), or why it cannot be read.
    void Failed(const QString &reason);
    void Cancelled();

private:
    void Work();

    QString path_;
    std::atomic<bool> cancel_ = false;
    std::atomic<int> shown_ = -1;
    std::thread worker_;
};

} // namespace veltar
