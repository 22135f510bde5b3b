#pragma once

// Waits for a review window's figures: they are worked out in a worker and
// shown when they arrive.

#include "review_window.h"

#include <QSignalSpy>

namespace veltar::testing {

inline bool WaitForFigures(ReviewWindow &window)
{
    if (!window.FiguresPending())
        return true;
    QSignalSpy shown(&window, &ReviewWindow::FiguresShown);
    return shown.wait(60000);
}

} // namespace veltar::testing
