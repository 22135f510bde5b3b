#pragma once

class QCoreApplication;

// Makes the toolkit's own texts (the context menus of text fields, the
// buttons of message boxes, ...) Russian like the rest of the program, by
// installing Qt's Russian translation (qtbase_ru) from Qt's translations
// folder. Nothing changes where it is not installed. Installs it once per
// application, however often called; true when it is installed afterwards.
bool InstallQtTranslations(QCoreApplication &app);
