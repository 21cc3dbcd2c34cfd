// Renders the window's SVG pictures (shell/icons/*.svg) into the PNGs the
// program loads (shell/icons/png/NAME-SIZE.png at 16, 24, 32 and 48 pixels),
// so that the program itself needs no SVG library (there is none in the
// Windows build), and the program's own picture (varnokel.svg) as the
// Windows icon varnokel.ico (16 to 256 pixels, each a PNG inside, as Windows
// Vista and later read them). Run after changing a picture:
//   cmake -S tools/icons -B /tmp/icons && cmake --build /tmp/icons && /tmp/icons/render_icons shell/icons
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

QImage Render(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p);
    p.end();
    return image;
}

void PutLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An .ico file: the header, one directory entry for each size, the PNGs.
bool WriteIcon(QSvgRenderer& svg, const QString& path) {
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    QList<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!Render(svg, size).save(&buffer, "PNG")) return false;
        pngs << png;
    }
    QByteArray out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);  // an icon
    PutLe(out, static_cast<quint32>(pngs.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int size = sizes[i];
        PutLe(out, size == 256 ? 0 : static_cast<quint32>(size), 1);
        PutLe(out, size == 256 ? 0 : static_cast<quint32>(size), 1);
        PutLe(out, 0, 1);   // no palette
        PutLe(out, 0, 1);
        PutLe(out, 1, 2);   // planes
        PutLe(out, 32, 2);  // bits per pixel
        PutLe(out, static_cast<quint32>(pngs[i].size()), 4);
        PutLe(out, offset, 4);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out += png;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

}  // namespace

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
            const QImage image = Render(svg, size);
            const QString out = dir.filePath("png/" + QFileInfo(file).completeBaseName() + "-" + QString::number(size) + ".png");
            if (!image.save(out)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
                return 1;
            }
        }
    }
    QSvgRenderer program(dir.filePath("varnokel.svg"));
    if (!WriteIcon(program, dir.filePath("varnokel.ico"))) {
        std::fputs("cannot write varnokel.ico\n", stderr);
        return 1;
    }
    return 0;
}
