/*
 * Sets up the review chart: a TimeChart over chart data built from the recording, panned with the
 * right button and opened at a span of 0.
 */
#include "review_chart.h"

#include "recording_envelopes.h"

namespace veltar {

namespace {

TimeChart::Behaviour ReviewBehaviour()
{
    TimeChart::Behaviour behaviour;
    behaviour.panButton = Qt::RightButton;
    behaviour.sizeHint = {900, 520};
    // A span of 0 is what the constructor uses for the whole recording.
    behaviour.minimumSizeHint = {320, 240};
    return behaviour;
}

} // namespace

ReviewChart::ReviewChart(const record::LoadedRecording &recording, QWidget *parent)
    : TimeChart(std::make_unique<plot::RecordingChartData>(recording), ReviewBehaviour(), parent)
{
    setObjectName(QStringLiteral("ReviewChart"));
    Viewport().SetSpan(0); // the whole recording
}

} // namespace veltar
