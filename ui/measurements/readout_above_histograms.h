#pragma once

class QVBoxLayout;

namespace veltar {

class CodeHistogram;
class CursorReadout;

// The column the history and review windows share beside their figures: the
// cursors' readout above the two channels' code histograms side by side, the
// histograms taking the height the readout leaves.
QVBoxLayout *ReadoutAboveHistograms(
    CursorReadout *readout, CodeHistogram *first, CodeHistogram *second);

} // namespace veltar
