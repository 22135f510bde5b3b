#pragma once

namespace veltar {

// The stretch of time the history chart shows, in elapsed seconds. While
// following it ends at the newest row and reaches back by the chosen span,
// but not before the oldest row (all of them for "everything"); zooming or panning stops
// following and fixes the stretch until Follow() is called again.
class ChartViewport
{
public:
    struct Range
    {
        double from = 0;
        double to = 0;
    };

    // The narrowest stretch zooming gives, in seconds.
    static constexpr double MinimumWidth = 2.0;

    // The span followed, seconds; 0 or less: everything.
    void SetSpan(double seconds) { span_ = seconds; }
    double Span() const { return span_; }

    void Follow() { following_ = true; }
    bool Following() const { return following_; }
    // Stops following and keeps the stretch shown now.
    void Pause(double oldest, double newest);
    // Stops following and keeps `range`.
    void Fix(Range range)
    {
        fixed_ = range;
        following_ = false;
    }

    // The stretch to show for rows from `oldest` to `newest`.
    Range Shown(double oldest, double newest) const;

    // Scales the stretch by `factor` (below 1 zooms in) around the point at
    // `fraction` of its width (0 left edge, 1 right edge).
    void ZoomAt(double fraction, double factor, double oldest, double newest);
    // Moves the stretch by `fraction` of its width: positive moves it back
    // in time (the content follows a drag to the right).
    void Pan(double fraction, double oldest, double newest);

private:
    double span_ = 600;
    bool following_ = true;
    Range fixed_;
};

} // namespace veltar
