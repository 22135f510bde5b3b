#include "chart_viewport.h"

#include <algorithm>

namespace veltar {

ChartViewport::Range ChartViewport::Shown(double oldest, double newest) const
{
    if (!following_)
        return fixed_;
    // Never before the oldest row: a young history fills the width.
    const double from = span_ <= 0 ? oldest : std::max(oldest, newest - span_);
    return {from, std::max(newest, from + MinimumWidth)};
}

void ChartViewport::Pause(double oldest, double newest)
{
    fixed_ = Shown(oldest, newest);
    following_ = false;
}

void ChartViewport::ZoomAt(double fraction, double factor, double oldest, double newest)
{
    const Range now = Shown(oldest, newest);
    const double width = now.to - now.from;
    // Never narrower than the minimum, nor wider than the rows kept and one
    // followed span together (so zooming out always comes back).
    const double widest = std::max({newest - oldest, span_, MinimumWidth}) * 2;
    const double newWidth = std::clamp(width * factor, MinimumWidth, widest);
    const double pivot = now.from + std::clamp(fraction, 0.0, 1.0) * width;
    const double left = width > 0 ? (pivot - now.from) / width : 0.5;
    fixed_ = {pivot - left * newWidth, pivot + (1 - left) * newWidth};
    following_ = false;
}

void ChartViewport::Pan(double fraction, double oldest, double newest)
{
    const Range now = Shown(oldest, newest);
    const double shift = -fraction * (now.to - now.from);
    fixed_ = {now.from + shift, now.to + shift};
    following_ = false;
}

} // namespace veltar
