/*
 * Creates a Qt GUI application on the offscreen platform when none exists yet and owns it until
 * destruction; an application that already exists is left alone.
 */
#include "offscreen_gui.h"

#include <QByteArray>
#include <QGuiApplication>

namespace veltar::recorder {

OffscreenGui::OffscreenGui()
{
    if (QGuiApplication::instance() != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "veltar-log";
    static char *argv[] = {name, nullptr};
    application_ = std::make_unique<QGuiApplication>(argc, argv);
}

OffscreenGui::~OffscreenGui() = default;

} // namespace veltar::recorder
