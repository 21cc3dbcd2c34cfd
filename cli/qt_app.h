// Qt for the drawing commands (render, month-table): off screen when there
// is no display, a private runtime folder, and the view fonts mapped.
#pragma once

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include "platform.h"
#include "qt_surfaces.h"

namespace varnokel::cli {

// Starts the application; nothing (after a message naming the command)
// when the Japanese faces cannot be set up.
inline std::unique_ptr<QGuiApplication> StartDrawing(const char* command) {
    PrepareDrawingWithoutWindow();
    static int argc = 1;
    static char name[] = "varnokel-cli";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    std::string error;
    if (!SetUpViewFonts(&error)) {
        std::fprintf(stderr, "varnokel-cli %s: %s\n", command, error.c_str());
        return nullptr;
    }
    return app;
}

}  // namespace varnokel::cli
