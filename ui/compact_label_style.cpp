/*
 * Wraps a fresh instance of the application's current style, created by name through the style
 * factory, and answers only the two indicator-to-text spacing metrics itself.
 */
#include "compact_label_style.h"

#include <QApplication>
#include <QStyleFactory>

namespace {

constexpr int IndicatorToTextGap = 4;

} // namespace

CompactLabelStyle::CompactLabelStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{ }

int CompactLabelStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing)
        return IndicatorToTextGap;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
