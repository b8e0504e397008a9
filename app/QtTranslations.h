#pragma once

class QLocale;

// Installs Qt's own translations ("qtbase": the context menu of every input field, the buttons
// of message boxes and file dialogs) for the first of the locale's user-interface languages that
// Qt ships them for, so those parts speak the desktop's language like the rest of the desktop.
// The program's own texts are Czech whatever the locale: they are not translated. Returns
// whether a translation was installed; without one Qt's English texts stay. Call once, after
// the QApplication exists; the translation lives as long as the application object.
bool InstallQtTranslations(const QLocale &locale);
