// The language of Qt's own texts (the buttons of message boxes, the file
// dialog, the page set-up, the calendar pop-up with its weekday names):
// the user's, from Qt's translations, and Japanese when the user's locale
// has none (C, POSIX, a locale that does not exist, or a language Qt has
// no translation for). The program's own texts are Japanese in any case.
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace varnokel {

struct UiLanguage {
    QLocale locale;      // the locale the widgets use (also QLocale's default)
    QString loadedFile;  // the translation file that was loaded; empty when none could be
};

// Installs Qt's translations for `system` (QLocale::system() in the program)
// from `translationsDir` (when empty: the folder translations beside the
// program when it holds Qt's catalogues, else QLibraryInfo's
// TranslationsPath) into
// the application, and makes the chosen locale the default one. Call once,
// right after the application object is made; a missing translation file
// leaves Qt's built-in English texts and is not an error.
UiLanguage SetUpUiLanguage(QCoreApplication& app, const QLocale& system = QLocale::system(),
                           const QString& translationsDir = {});

// The Japanese text that stands in for one Qt's catalogue leaves in
// English (the file dialog's "Folder"), or an empty text for any other.
// Installed by SetUpUiLanguage when the language is Japanese.
QString QtTextFillIn(const char* context, const char* sourceText);

}  // namespace varnokel
