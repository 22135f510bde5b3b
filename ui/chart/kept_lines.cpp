/*
 * Keeps each panel's painted line layer in step with a scene, choosing per panel from the kept
 * envelopes' generation and last change. A layer either stays, scrolls and repaints only the
 * changed columns, or is painted afresh. Density is worked out once per generation for each
 * quantity.
 */
#include "kept_lines.h"

#include "trace_spans.h"

namespace veltar {

KeptLines::Outcome KeptLines::Update(
    const plot::ChartScene &scene, const KeptEnvelopes &kept, double ratio)
{
    Outcome outcome;
    outcome.moved = true;
    const long long generation = kept.Generation();
    const KeptEnvelopes::Change &change = kept.LastChange();
    const bool same = generation == generation_;
    // Scrolling needs exactly one Decimate since the layers were painted; a skipped generation
    // paints afresh.
    const bool moved = generation == generation_ + 1 && !change.whole;
    if (!same)
        dense_.fill(std::nullopt);
    layers_.resize(scene.panels.size());
    quantities_.resize(scene.panels.size(), plot::Quantity::Channel1);
    for (std::size_t i = 0; i < scene.panels.size(); ++i) {
        const plot::PanelSetup &panel = scene.panels[i];
        const plot::Envelope &envelope = scene.envelopes[static_cast<std::size_t>(panel.quantity)];
        plot::TraceLayer &layer = layers_[i];
        if (quantities_[i] != panel.quantity || !envelope.HasData()) {
            // Clearing a layer that had a line breaks the moving picture; clearing an empty one
            // does not.
            outcome.moved = outcome.moved && layer.Empty() && !envelope.HasData();
            layer = plot::TraceLayer();
            quantities_[i] = panel.quantity;
        }
        if (!envelope.HasData())
            continue;
        const QRectF &plot = scene.layout.panels[i].plot;
        std::optional<bool> &dense = dense_[static_cast<std::size_t>(panel.quantity)];
        if (!dense)
            dense = plot::IsDense(envelope, scene.grid);
        const bool holds = layer.Holds(scene.grid, plot, scene.axes[i], panel.color, ratio, *dense);
        if (same && holds)
            continue;
        if (moved && holds) {
            layer.Scroll(change.shift);
            for (const QRect &pixels : layer.Repaint(envelope, scene.grid, change.columns))
                outcome.repainted.push_back(layer.OnDevice(pixels));
        } else {
            layer.Paint(envelope, scene.grid, plot, scene.axes[i], panel.color, ratio);
            outcome.afresh.push_back(i);
        }
    }
    // Recorded only after every panel, so the next call compares against the envelopes these
    // layers show.
    generation_ = generation;
    return outcome;
}

} // namespace veltar
