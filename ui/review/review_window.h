#pragma once

#include "loaded_recording.h"
#include "row_span.h"

#include <QWidget>

#include <memory>

class QLabel;

namespace veltar {

class ChartCursors;
class CodeHistogram;
class CursorReadout;
class NoiseSpectraPlots;
class NoiseTable;
class ReviewChart;

// A recording read back from its file: its chart, the noise figures of each
// channel's last set, the histograms of its codes and the Allan deviation
// and noise density of those sets. It only reads the
// recording; it never touches the port or the unit.
class ReviewWindow final : public QWidget
{
    Q_OBJECT

public:
    ReviewWindow(const QString &path, std::shared_ptr<const record::LoadedRecording> recording,
        QWidget *parent = nullptr);
    ~ReviewWindow() override;

    const QString &Path() const { return path_; }
    const record::LoadedRecording &Recording() const { return *recording_; }
    // The figures, histograms and Allan and spectrum plots of a span of the rows.
    void ShowSpan(record::RowSpan span);

    // The controls, named as their objectName.
    QLabel *HeaderLabel = nullptr;
    QLabel *NotesLabel = nullptr;
    ReviewChart *Chart = nullptr;
    ChartCursors *Cursors = nullptr;
    CursorReadout *Readout = nullptr;
    QLabel *SetNote = nullptr;
    NoiseTable *Figures = nullptr;
    CodeHistogram *Histogram1 = nullptr;
    CodeHistogram *Histogram2 = nullptr;
    NoiseSpectraPlots *SpectraPlots = nullptr;

private:
    QWidget *BuildFiguresRow();
    // The figures of the rows between the cursors while both stand, else of
    // the whole recording.
    void CursorsChanged();

    QString path_;
    std::shared_ptr<const record::LoadedRecording> recording_;
};

} // namespace veltar
