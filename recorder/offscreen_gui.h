#pragma once

#include <memory>

class QGuiApplication;

namespace veltar::recorder {

// Qt's GUI layer for drawing into files: while it lives, an application runs
// on the offscreen platform (the fonts need one; no screen does), unless
// one runs already.
class OffscreenGui
{
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui &) = delete;
    OffscreenGui &operator=(const OffscreenGui &) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
};

} // namespace veltar::recorder
