#include "ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace varnokel {

UiLanguage SetUpUiLanguage(QCoreApplication& app, const QLocale& system, const QString& translationsDir) {
    const QString dir =
        translationsDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsDir;
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    UiLanguage chosen{system, {}};
    auto* translator = new QTranslator(&app);
    const bool hasLanguage = system.language() != QLocale::C && system.language() != QLocale::AnyLanguage;
    if (!(hasLanguage && translator->load(system, "qtbase", "_", dir))) {
        // No translation for the user's locale: our users read Japanese.
        chosen.locale = japanese;
        if (!translator->load(japanese, "qtbase", "_", dir)) {
            delete translator;
            translator = nullptr;
        }
    }
    if (translator) {
        chosen.loadedFile = QDir::cleanPath(translator->filePath());
        app.installTranslator(translator);
    }
    QLocale::setDefault(chosen.locale);
    return chosen;
}

}  // namespace varnokel
