#pragma once

#include "chart_scene.h"
#include "kept_envelopes.h"
#include "trace_layer.h"

#include <QRect>

#include <array>
#include <optional>
#include <vector>

namespace veltar {

// Each panel's line of a chart on screen, kept as a layer from one picture
// to the next: when the envelopes changed only in some columns (the grid
// moved on by whole columns, rows appended or dropped), the layer moves with
// the grid and paints only those columns again; anything else (a new scale,
// size, panel or stretch) paints the line afresh.
class KeptLines
{
public:
    // What an update did to the layers.
    struct Outcome
    {
        // Every layer moved with the grid and had only columns painted
        // again, stayed as it was, or was painted afresh for its panel's
        // new scale (those panels are in `afresh`).
        bool moved = false;
        std::vector<std::size_t> afresh;
        // Where columns were painted again, in device pixels.
        std::vector<QRect> repainted;
    };

    // Brings the layers to the scene, planned from `kept`'s latest envelopes.
    Outcome Update(const plot::ChartScene &scene, const KeptEnvelopes &kept, double ratio);
    // One a panel of the last scene.
    const std::vector<plot::TraceLayer> &Layers() const { return layers_; }

private:
    std::vector<plot::TraceLayer> layers_;
    std::vector<plot::Quantity> quantities_;
    long long generation_ = -1; // of the envelopes the layers show
    // Whether each quantity's envelope of that generation IsDense: looking
    // at every column, it is worked out once a generation.
    std::array<std::optional<bool>, plot::QuantityCount> dense_;
};

} // namespace veltar
