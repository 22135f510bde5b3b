#pragma once

#include "loaded_recording.h"
#include "review_span_figures.h"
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
class SpanFiguresWorker;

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
    // The figures, histograms and Allan and spectrum plots of a span of the
    // rows: worked out in a worker, shown when they arrive (FiguresShown);
    // a later span replaces one not shown yet.
    void ShowSpan(record::RowSpan span);
    // Figures asked for and not shown yet.
    bool FiguresPending() const;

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
    SpanFiguresWorker *Worker = nullptr;

Q_SIGNALS:
    // The figures of the latest span asked for are on show.
    void FiguresShown();

private:
    QWidget *BuildFiguresRow();
    // The figures of the rows between the cursors while both stand, else of
    // the whole recording.
    void CursorsChanged();
    void ShowFigures(std::shared_ptr<const ReviewSpanFigures> shown);
    void ShowNote(const QString &text);

    QString path_;
    std::shared_ptr<const record::LoadedRecording> recording_;
    // The span asked for last lies between the cursors.
    bool betweenCursors_ = false;
};

} // namespace veltar
