#include "ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace varnokel {

namespace {

// The few texts of Qt's own dialogs that Qt's Japanese catalogue leaves in
// English (the type column of the file dialog: its context was renamed
// after the catalogue was made). Asked after Qt's catalogue is loaded,
// this one is searched first and answers only for these.
struct FillIn {
    const char* context;
    const char* source;
    const char* japanese;
};
constexpr FillIn FillIns[] = {
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "File Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "File", "ファイル"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Alias", "エイリアス"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
};

class FillInTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        return QtTextFillIn(context, sourceText);
    }
};

}  // namespace

QString QtTextFillIn(const char* context, const char* sourceText) {
    if (!context || !sourceText) return {};
    for (const FillIn& f : FillIns)
        if (qstrcmp(context, f.context) == 0 && qstrcmp(sourceText, f.source) == 0) return QString::fromUtf8(f.japanese);
    return {};
}

UiLanguage SetUpUiLanguage(QCoreApplication& app, const QLocale& system, const QString& translationsDir) {
    // A copy that carries its own catalogues (the Windows folder:
    // translations beside the program) takes those; else Qt's own.
    const QString beside = QCoreApplication::applicationDirPath() + "/translations";
    const QString dir = !translationsDir.isEmpty()      ? translationsDir
                        : QDir(beside).exists("qtbase_ja.qm") ? beside
                                                            : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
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
    // In Japanese, also the texts Qt's catalogue leaves out.
    if (chosen.locale.language() == QLocale::Japanese) app.installTranslator(new FillInTranslator(&app));
    QLocale::setDefault(chosen.locale);
    return chosen;
}

}  // namespace varnokel
