// The three views as the render command writes them, screen pictures and
// printed pages, against reviewed pictures. Set VARNOKEL_UPDATE_GOLDEN=1 to
// write new pictures (and look at them before committing).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "now_mark.h"
#include "qt_surfaces.h"
#include "test_support.h"

namespace varnokel::test {
namespace {

// Runs the command-line program in child processes to write screen pictures and printed pages,
// then checks what it wrote against reviewed PNGs or against pictures drawn in this process with
// the same settings. RunProgram starts a program and waits for it. Compare either overwrites the
// reviewed picture, when VARNOKEL_UPDATE_GOLDEN is set, or uses DifferentShare to measure how many
// pixels differ and keeps a failing picture in the test's temporary directory. The in-process
// checks build a TideState from the fixture, draw it through TideRefresh and ComposeScreen, and
// compare exactly after converting to RGB32. The refusal tests expect exit code 2, the option
// named on standard error and no output file.
const QString DataDir = QString::fromUtf8(VARNOKEL_VIEWS_TEST_DATA);

// Returns false on a 60-second timeout, a crash or a nonzero exit; output is filled only when the
// program finished in time, so callers can print its complaint after a failed assertion.
bool RunProgram(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return false;
    *output = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Share of pixels whose colour differs by more than a little in any channel.
double DifferentShare(const QImage& a, const QImage& b) {
    // Converting both pictures lets pixel() compare them in one format, whatever format was
    // loaded; the caller must already have checked that the sizes match, because both pictures are
    // read at the same coordinates.
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long differ = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            // A channel counts only when it moves by more than 64 of 255: red 200 against 150 is
            // ignored, while 200 against 120 counts the pixel.
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differ;
        }
    return static_cast<double>(differ) / (static_cast<double>(x.width()) * x.height());
}

void Compare(const QImage& actual, const QString& goldenName, const QString& keepDir) {
    const QString golden = DataDir + "/" + goldenName;
    // Update mode writes the actual picture over the reviewed one and checks nothing.
    if (std::getenv("VARNOKEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(actual.save(golden, "PNG"));
        return;
    }
    QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // Checked before DifferentShare, which reads both pictures over the actual one's rows and
    // columns.
    ASSERT_EQ(actual.size(), expected.size()) << goldenName.toStdString();
    const double share = DifferentShare(actual, expected);
    // For a 614 × 391 picture (240,074 pixels), this fails once more than 720 pixels differ.
    if (share > 0.003) {
        // The failing picture is saved as actual_<golden name> next to the other outputs in the
        // kept directory.
        const QString kept = keepDir + "/actual_" + goldenName;
        actual.save(kept, "PNG");
        FAIL() << goldenName.toStdString() << ": " << share * 100 << "% of the pixels differ; see "
               << kept.toStdString();
    }
}

struct Golden : ::testing::TestWithParam<const char*> {};

TEST_P(Golden, ScreenPictureAndPrintedPage) {
    const QString period = GetParam();
    QTemporaryDir dir;
    dir.setAutoRemove(false);  // keeps the pictures of a failure
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    QString err;

    const QString png = dir.filePath("view.png");
    // The PNG run and the PDF run below differ only in the extension given to --out.
    ASSERT_TRUE(RunProgram(cli, {"render", port, "2024-06-21", "--period", period, "--out", png}, &err)) << err.toStdString();
    Compare(QImage(png), "golden_" + period + ".png", dir.path());

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // This skip comes after the screen picture has been compared, so only the page check is lost,
    // and the directory is left in place.
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = dir.filePath("page.pdf");
    ASSERT_TRUE(RunProgram(cli, {"render", port, "2024-06-21", "--period", period, "--out", pdf}, &err)) << err.toStdString();
    // Renders at 96 dpi; -singlefile writes page.png from the prefix "page" with no page-number
    // suffix.
    ASSERT_TRUE(RunProgram(pdftoppm, {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")}, &err))
        << err.toStdString();
    Compare(QImage(dir.filePath("page.png")), "golden_page_" + period + ".png", dir.path());
    // Reached only when every step passed; an ASSERT or FAIL returns earlier and leaves the
    // pictures on disk.
    QDir(dir.path()).removeRecursively();
}

// The strings go unchanged into --period and into the golden names, and name the cases Days1,
// Days7 and Days42.
INSTANTIATE_TEST_SUITE_P(Periods, Golden, ::testing::Values("1", "7", "42"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string("Days") + p.param; });

// render --now: the present marked on the one-day view, against a reviewed
// picture; and with the other options (the seven-day view, a line graph,
// scale 2, 潮名 by the old calendar) exactly what the window's layer draws
// over the same view, so that every option reaches the drawing program.
TEST(RenderNow, OneDayAgainstAReviewedPicture) {
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    const QString png = dir.filePath("now.png");
    QString err;
    ASSERT_TRUE(RunProgram(cli, {"render", port, "2024-06-21", "--period", "1", "--now", "2024-06-21T14:05", "--out", png},
                           &err))
        << err.toStdString();
    Compare(QImage(png), "golden_now_1.png", dir.path());
    QDir(dir.path()).removeRecursively();
}

TEST(RenderNow, EveryOptionReachesTheDrawing) {
    QTemporaryDir dir;
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    const QString png = dir.filePath("now7.png");
    QString err;
    ASSERT_TRUE(RunProgram(cli,
                           {"render", port, "2029-12-12", "--period", "7", "--line", "--scale", "2", "--tide-names",
                            "lunar", "--now", "2029-12-14T06:30", "--out", png},
                           &err))
        << err.toStdString();
    // Index 2 is the seven-day view, as the drawn lambda below maps it, and false matches --line.
    TideState st = FixtureState(2, false);
    st.TideNames = TideNameRule::Lunar;
    ScreenViews v(2);
    ViewTargets t = v.Targets();
    ASSERT_EQ(TideRefresh(st, 0, Date(2029, 12, 12), t), RefreshResult::Drawn);
    // 06:30 is passed as minutes of the day, 6 × 60 + 30 = 390; an empty result means no mark, so
    // the assertion stops there.
    const auto mark = NowMarkFor(st, {{2029, 12, 14}, 6 * 60 + 30}, v.now);
    ASSERT_TRUE(mark);
    DrawNowMark(*mark, v.now);
    // Makes ComposeScreen include the layer the mark was drawn on; it is cleared again below to
    // show that the mark changes the picture.
    v.nowShown = true;
    QImage expected = ComposeScreen(v).convertToFormat(QImage::Format_RGB32);
    // Given ratio 1, as the picture read from the file has, so the comparison rests on size and
    // pixels.
    expected.setDevicePixelRatio(1);
    const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written, expected);
    // Without the mark the pictures differ: the line is there.
    v.nowShown = false;
    QImage bare = ComposeScreen(v).convertToFormat(QImage::Format_RGB32);
    bare.setDevicePixelRatio(1);
    EXPECT_NE(written, bare);
}

// render --marks --level: the anglers' marks and a level on the one-day
// view against a reviewed picture; both views at scale 2 exactly what the
// window draws with the same settings.
TEST(RenderMarks, OneDayAgainstAReviewedPicture) {
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    const QString png = dir.filePath("marks.png");
    QString err;
    ASSERT_TRUE(RunProgram(cli, {"render", port, "2024-06-21", "--period", "1", "--marks", "--level", "80", "--out", png},
                           &err))
        << err.toStdString();
    Compare(QImage(png), "golden_marks_1.png", dir.path());
    QDir(dir.path()).removeRecursively();
}

TEST(RenderMarks, BothViewsAtScale2AsTheWindowDrawsThem) {
    QTemporaryDir dir;
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    for (const int period : {1, 7}) {
        const QString png = dir.filePath(QStringLiteral("marks%1.png").arg(period));
        QString err;
        ASSERT_TRUE(RunProgram(cli,
                               {"render", port, "2024-06-21", "--period", QString::number(period), "--scale", "2",
                                "--marks", "--level", "-12.5", "--out", png},
                               &err))
            << err.toStdString();
        // Builds a fresh state on each call, so the three pictures differ only in the marks flag
        // and the level.
        auto drawn = [&](bool marks, std::optional<double> level) {
            TideState st = FixtureState(period == 1 ? 1 : 2);
            st.AnglersMarks = marks;
            st.OwnLevel = level;
            ScreenViews v(2);
            ViewTargets t = v.Targets();
            EXPECT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
            QImage image = ComposeScreen(v).convertToFormat(QImage::Format_RGB32);
            image.setDevicePixelRatio(1);
            return image;
        };
        const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
        // The 614 × 391 screen picture, doubled by --scale 2.
        EXPECT_EQ(written.size(), QSize(614 * 2, 391 * 2));
        EXPECT_EQ(written, drawn(true, -12.5)) << period;
        // Dropping either the level or the marks changes the picture, so each option visibly
        // reached the drawing.
        EXPECT_NE(written, drawn(true, std::nullopt)) << period;
        EXPECT_NE(written, drawn(false, -12.5)) << period;
    }
}

TEST(RenderMarks, BadLevelsExit2NamingTheOption) {
    QTemporaryDir dir;
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    // Refused values: a word, two numbers out of range, an exponent form, and a missing value.
    for (const QString value : {"abc", "10001", "-1000.5", "1e2", ""}) {
        QProcess p;
        QStringList args{"render", port, "2024-06-21", "--period", "1", "--out", dir.filePath("x.png"), "--level"};
        // An empty value adds no argument, so --level is the last word of the command.
        if (!value.isEmpty()) args << value;
        p.start(cli, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << value.toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("--level")) << value.toStdString();
        // No file afterwards means the option is refused before anything is written.
        EXPECT_FALSE(QFile::exists(dir.filePath("x.png"))) << value.toStdString();
    }
}

// render --scale N: the picture a screen of device pixel ratio N shows.
TEST(RenderScale, ThePictureOfAScreenOfThatRatio) {
    QTemporaryDir dir;
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    // Scales 1 to 4 are accepted; 5 is among the refused values in the next test.
    for (int scale : {1, 2, 3, 4}) {
        const QString png = dir.filePath(QStringLiteral("view%1.png").arg(scale));
        QString err;
        ASSERT_TRUE(RunProgram(cli, {"render", port, "2024-06-21", "--period", "42", "--scale", QString::number(scale),
                                     "--out", png},
                               &err))
            << err.toStdString();
        TideState st = FixtureState(3);
        ScreenViews v(scale);
        ViewTargets t = v.Targets();
        ASSERT_EQ(TideRefresh(st, 0, Date(2024, 6, 21), t), RefreshResult::Drawn);
        QImage expected = ComposeScreen(v).convertToFormat(QImage::Format_RGB32);
        expected.setDevicePixelRatio(1);
        const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
        // Whole device pixels: at scale 3 the picture is 1842 × 1173.
        EXPECT_EQ(written.size(), QSize(614 * scale, 391 * scale));
        EXPECT_EQ(written, expected) << scale;
    }
}

TEST(RenderScale, OtherScalesAndPdfPagesAreRefused) {
    QTemporaryDir dir;
    const QString cli = QString::fromUtf8(VARNOKEL_CLI_PATH);
    const QString port = DataDir + "/" + QString::fromUtf8(FixturePort);
    // Zero, five, a fraction, a negative, a leading plus sign, a word and a missing value are
    // refused for a PNG; a valid 2 is refused when the output is a PDF page.
    const std::pair<QString, QString> cases[] = {
        {"0", "x.png"}, {"5", "x.png"}, {"2.5", "x.png"}, {"-1", "x.png"}, {"+2", "x.png"}, {"two", "x.png"},
        {"", "x.png"},  {"2", "x.pdf"}};
    for (const auto& [value, out] : cases) {
        QProcess p;
        QStringList args{"render", port, "2024-06-21", "--period", "1", "--out", dir.filePath(out), "--scale"};
        if (!value.isEmpty()) args << value;
        p.start(cli, args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << value.toStdString() << " " << out.toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("--scale")) << value.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(out))) << value.toStdString();
    }
}

}  // namespace
}  // namespace varnokel::test
