/*
 * Installs Qt's own Russian translator at most once, giving it an object name so that a later call
 * finds it among the application's direct children.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString kTranslatorName = QStringLiteral("QtRussianTranslation");

} // namespace

bool InstallQtTranslations(QCoreApplication &app)
{
    // A translator that is already installed counts as success, with no second load.
    if (app.findChild<QTranslator *>(kTranslatorName, Qt::FindDirectChildrenOnly) != nullptr)
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(kTranslatorName);
    if (!translator->load(
            QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A translator that fails to load or install is deleted, so a later call can try again.
        delete translator;
        return false;
    }
    return true;
}
