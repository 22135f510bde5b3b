#pragma once

#include <QProxyStyle>

// The application's style with the narrower gap between the indicator of a
// check box or radio button and its text that the window's fixed layout was
// drawn for: with the style's wider gap the longer captions ("±1.25 В",
// "Униполярный") would not fit their buttons.
class CompactLabelStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    // Takes the application's current style as its base.
    CompactLabelStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};
