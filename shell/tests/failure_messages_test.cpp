// What the window says when a file cannot be written or the port data is
// not there: wholly Japanese, each path once, with the warning icon.
#include <gtest/gtest.h>

#include <QWidget>

#include "messages.h"
#include "window_fixture.h"

namespace varnokel {
namespace {

using namespace varnokel::test;

TEST(FailureMessages, EachKindOfWriteFailureIsOneJapaneseSentence) {
    const std::string path = "/home/利用者/潮 汐/VARNOK.INI";
    const struct {
        WriteFailure failure;
        const char* text;
    } cases[] = {
        {WriteFailure::AccessDenied, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（アクセスが拒否されました）"},
        {WriteFailure::HeldOpen, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（ほかのプログラムがこのファイルを開いています）"},
        {WriteFailure::IsFolder, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（同じ名前のフォルダがあります）"},
        {WriteFailure::ReservedName, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（Windows が予約している名前です）"},
        {WriteFailure::FolderMissing, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（保存先のフォルダがありません）"},
        {WriteFailure::DiskFull, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません（ディスクの空きが足りません）"},
        {WriteFailure::Other, "「/home/利用者/潮 汐/VARNOK.INI」を書き込めません"},
    };
    for (const auto& c : cases) EXPECT_EQ(WriteFailureMessage(path, c.failure), c.text);
    // A backslash in a name is shown once, as the system writes it.
    EXPECT_EQ(WriteFailureMessage("/tmp/a\\b.csv", WriteFailure::Other), "「/tmp/a\\b.csv」を書き込めません");
}

TEST(FailureMessages, AMissingDataFolderIsNamedAsMissing) {
    ProgramFolder f;
    const std::string there = (f.dir / "DT").string(), gone = (f.dir / "ない" / "DT").string();
    EXPECT_EQ(PortProblemLines({PortLoadStatus::Missing, ""}, "13東京.td2", gone),
              (std::vector<std::string>{"港のデータフォルダが見つかりません。", "探したフォルダ：" + gone}));
    EXPECT_EQ(PortProblemLines({PortLoadStatus::Missing, ""}, "13東京.td2", there)[0],
              "港のデータファイル「13東京.td2」が見つかりません。");
}

TEST(FailureMessages, SettingsThatCannotBeSavedAreSaidInJapaneseWithTheWarningIcon) {
    ProgramFolder f;
    {
        Program p(f);
        p.w().SetPeriod(2);
        // Where VARNOK.INI was, a folder now stands.
        fs::remove(f.Settings());
        fs::create_directory(f.Settings());
        p.messages.clear();
        p.w().close();
        ASSERT_EQ(p.warnings.size(), 1u);
        EXPECT_EQ(p.warnings, p.messages);
        EXPECT_EQ(p.warnings[0].toStdString(),
                  "設定を保存できませんでした。前回の内容はそのまま残っています。\n\n「" + f.Settings().string() +
                      "」を書き込めません（同じ名前のフォルダがあります）");
    }
    EXPECT_TRUE(fs::is_directory(f.Settings()));
}

}  // namespace
}  // namespace varnokel
