// Qt's own texts in Japanese in the Windows program, as it starts: the
// catalogue beside the program is loaded, a message box's buttons and the
// file dialog's overwrite question are Japanese. Run under Wine by the
// Windows build's tests; prints what it found.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "ui_language.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const varnokel::UiLanguage language = varnokel::SetUpUiLanguage(app);
    int failures = 0;
    auto check = [&](bool ok, const QString& what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.toUtf8().constData());
        if (!ok) ++failures;
    };
    const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/translations/qtbase_ja.qm");
    check(QDir::cleanPath(language.loadedFile) == beside, "catalogue " + language.loadedFile);
    QMessageBox box(QMessageBox::Question, "Varnokel", "?", QMessageBox::Yes | QMessageBox::No);
    const QString yes = box.button(QMessageBox::Yes)->text(), no = box.button(QMessageBox::No)->text();
    check(yes.contains("はい") && no.contains("いいえ"), "buttons " + yes + " / " + no);
    const QString overwrite =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg("潮汐表.csv");
    check(overwrite.startsWith("潮汐表.csv") && overwrite.contains("既に存在"), "overwrite question " + overwrite);
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    check(cancel.contains("キャンセル"), "Cancel " + cancel);
    return failures == 0 ? 0 : 1;
}
