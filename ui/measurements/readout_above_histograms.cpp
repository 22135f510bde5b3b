/*
 * Builds a new vertical layout with the readout at its natural height above a row in which the two
 * histograms split the width equally and take all the spare height.
 */
#include "readout_above_histograms.h"

#include "code_histogram.h"
#include "cursor_readout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veltar {

QVBoxLayout *ReadoutAboveHistograms(
    CursorReadout *readout, CodeHistogram *first, CodeHistogram *second)
{
    auto *column = new QVBoxLayout;
    auto *histograms = new QHBoxLayout;
    histograms->addWidget(first, 1);
    histograms->addWidget(second, 1);
    column->addWidget(readout);
    column->addLayout(histograms, 1);
    return column;
}

} // namespace veltar
