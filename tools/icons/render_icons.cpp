// Renders the window's SVG pictures (shell/icons/*.svg) into the PNGs the
// program loads (shell/icons/png/NAME-SIZE.png at 16, 24, 32 and 48 pixels),
// so that the program itself needs no SVG library (there is none in the
// Windows build). Run after changing a picture:
//   cmake -S tools/icons -B /tmp/icons && cmake --build /tmp/icons && /tmp/icons/render_icons shell/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: render_icons ICON_FOLDER\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath("png");
    for (const QString& file : dir.entryList({"*.svg"}, QDir::Files, QDir::Name)) {
        QSvgRenderer svg(dir.filePath(file));
        for (int size : {16, 24, 32, 48}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            svg.render(&p);
            p.end();
            const QString out = dir.filePath("png/" + QFileInfo(file).completeBaseName() + "-" + QString::number(size) + ".png");
            if (!image.save(out)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
                return 1;
            }
        }
    }
    return 0;
}
