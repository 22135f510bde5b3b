#include "window_placement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Whether the frame placed at `place` lies wholly on `screen`. The stored
// position can be any 32-bit number, so the far edges are worked out wide.
bool Contains(const QRect &screen, QPoint place, QSize frame)
{
    const std::int64_t left = place.x();
    const std::int64_t top = place.y();
    return left >= screen.left() && top >= screen.top()
        && left + frame.width() <= std::int64_t {screen.left()} + screen.width()
        && top + frame.height() <= std::int64_t {screen.top()} + screen.height();
}

} // namespace

QPoint FirstPlacement(QPoint stored, QSize frame, const QList<QRect> &screens)
{
    QRect desktop;
    for (const QRect &screen : screens) {
        if (Contains(screen, stored, frame))
            return stored;
        desktop = desktop.united(screen);
    }
    const int left = (desktop.width() - frame.width()) / 2;
    const int top = (desktop.height() - frame.height()) / 2;
    return {std::max(left, 0), std::max(top, 0)};
}
