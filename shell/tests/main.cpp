// Widget tests run off screen with the view fonts mapped, as the program does.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "offscreen.h"
#include "qt_surfaces.h"
#include "ui_language.h"

int main(int argc, char** argv) {
    varnokel::test::PrepareOffscreen();
    QApplication app(argc, argv);
    varnokel::SetUpUiLanguage(app);  // as the program does
    std::string error;
    if (!varnokel::SetUpViewFonts(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
