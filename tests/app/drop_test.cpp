// Files and folders dropped on the window, delivered as the window system delivers them: to
// the window at a point, so the widget under it decides the route.

#include "app_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace lt::test {
namespace {

// Every test starts from a fresh folder tree and a shown window, sends its drop through drop_on
// and reads the outcome from the title list, the form, the stored settings, and the messages and
// log kept by ui. The expected texts are whole paths under tmp, so a path cut at a space or a
// brace shows as a mismatch.
class DropTest : public AppTest {
protected:
    QTemporaryDir tmp;
    QString a_dir, b_dir, loose, one_txt, upper_txt, docx, spaced_txt;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        a_dir = tmp.filePath(QStringLiteral("甲 稿{一}"));  // white space and braces stay whole
        b_dir = tmp.filePath(QStringLiteral("乙"));
        loose = tmp.filePath(QStringLiteral("散件"));
        // 第2集 is written before 第1集, so the sorted list a test expects cannot come from the order
        // of creation.
        write_file(a_dir + QStringLiteral("/第2集.txt"), "二");
        write_file(a_dir + QStringLiteral("/第1集.txt"), "一");
        write_file(b_dir + QStringLiteral("/x.txt"), "x");
        one_txt = write_file(loose + QStringLiteral("/one.txt"), "1");
        upper_txt = write_file(loose + QStringLiteral("/UPPER.TXT"), "U");
        docx = write_file(loose + QStringLiteral("/notes.docx"), "d");
        // Spaces in both the folder and the file name: unquoted, this path would fall into several
        // pieces in a dropped text.
        spaced_txt = write_file(tmp.filePath(QStringLiteral("带 空格/第 3 集.txt")), "3");
        StickerConfig cfg;
        // Loading titles must not open the preview by itself here. The record is stored before the
        // window starts, so that the window starts with it.
        cfg.auto_open_preview = 0;
        store(cfg);
        start_shown();
    }

    std::vector<QString> items() const { return app->context()._title_items; }
    QListWidget* lst() { return find<QListWidget>(QStringLiteral("lst")); }
    QLineEdit* ent_out() { return find<QLineEdit>(QStringLiteral("ent_out")); }
    QLineEdit* ent_bg() { return find<QLineEdit>(QStringLiteral("ent_bg")); }
    // A part of the window that is no drop target of its own.
    QWidget* elsewhere() { return find<QLabel>(QStringLiteral("lbl_drop_hint")); }

    ShownMessage invalid(const char* text) const {
        return {MessageKind::Error, QStringLiteral("无效拖入"), QString::fromUtf8(text)};
    }
};

TEST_F(DropTest, AFolderDroppedWithFilesWinsOverThem) {
    // The loose file comes first in the drop and still does not reach the list: one folder among
    // the paths decides for all of them.
    EXPECT_TRUE(drop_on(lst(), *files({one_txt, a_dir, docx})));
    EXPECT_EQ(items(), (std::vector<QString>{a_dir + QStringLiteral("/第1集.txt"), a_dir + QStringLiteral("/第2集.txt")}));
    EXPECT_EQ(form("var_txt_dir"), a_dir);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DropTest, OfTwoFoldersTheFirstIsLoaded) {
    EXPECT_TRUE(drop_on(elsewhere(), *files({b_dir, a_dir})));
    EXPECT_EQ(items(), std::vector<QString>{b_dir + QStringLiteral("/x.txt")});
}

TEST_F(DropTest, TitleFilesAreAddedAndOtherFilesIgnoredQuietly) {
    EXPECT_TRUE(drop_on(lst(), *files({one_txt, docx})));
    EXPECT_EQ(items(), std::vector<QString>{one_txt});
    EXPECT_TRUE(ui.messages.empty());
    // The second drop adds to the list rather than replacing it: one.txt stays and UPPER.TXT makes
    // two.
    EXPECT_TRUE(drop_on(lst(), *files({upper_txt})));
    EXPECT_EQ(items().size(), 2u) << "an upper-case extension counts";
}

TEST_F(DropTest, NoTitleFileAmongTheDroppedGivesTheMessage) {
    EXPECT_TRUE(drop_on(lst(), *files({docx})));
    EXPECT_EQ(ui.messages, std::vector<ShownMessage>{invalid("请拖入标题文件夹，或 .txt、.csv、.xlsx 文件。")});
    EXPECT_TRUE(items().empty());
}

TEST_F(DropTest, ADropOnAnyOtherControlReachesTheWindow) {
    auto* font_entry = find<QLineEdit>(QStringLiteral("var_main_font"));
    // A QLineEdit accepts dropped text by default, which would put the path in the field. The two
    // titles in the list and the empty field together show that the window took the drop.
    EXPECT_TRUE(drop_on(font_entry, *files({a_dir})));
    EXPECT_EQ(items().size(), 2u);
    EXPECT_EQ(font_entry->text(), QString()) << "the field takes no dropped text";
}

TEST_F(DropTest, OnTheOutputFieldOnlyTheFirstCountsAndAFileStandsForItsFolder) {
    // one_txt lies in loose, so loose is chosen. The second path, b_dir, is a real folder but
    // plays no part.
    EXPECT_TRUE(drop_on(ent_out(), *files({one_txt, b_dir})));
    EXPECT_EQ(ent_out()->text(), loose);
    const StickerConfig saved = stored();
    EXPECT_EQ(saved.out_dir, loose);
    EXPECT_EQ(saved.user_set_out, 1);
    EXPECT_EQ(ui.log, QStringList{QStringLiteral("[输出目录] ") + loose});
    EXPECT_TRUE(items().empty()) << "nothing goes to the list";
}

TEST_F(DropTest, AMissingOutputFolderIsCreatedWithItsParentsAndChosen) {
    // Neither 新 nor 输出 一 exists yet, so two levels have to be made. The existing a_dir comes
    // second and is not preferred.
    const QString fresh = tmp.filePath(QStringLiteral("新/输出 一"));
    EXPECT_TRUE(drop_on(ent_out(), *files({fresh, a_dir})));
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(form("var_out_dir"), fresh);
    EXPECT_EQ(app->context().cfg.user_set_out, 1);
    EXPECT_EQ(stored().out_dir, fresh);
}

TEST_F(DropTest, TheBackgroundFieldTakesAnyFileButNoFolder) {
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    EXPECT_TRUE(drop_on(ent_bg(), *files({a_dir})));
    EXPECT_EQ(ui.messages, std::vector<ShownMessage>{invalid("请拖入背景图片文件。")});
    EXPECT_EQ(ent_bg()->text(), QString());

    // The settings file is compared byte by byte, so a write that changed any field would show.
    const QByteArray settings = read_file(cfg_file());
    EXPECT_TRUE(drop_on(ent_bg(), *files({one_txt, docx})));
    EXPECT_EQ(ent_bg()->text(), one_txt);
    // One refresh over both drops: the refused folder caused none.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(read_file(cfg_file()), settings) << "the background is not saved by a drop";
}

TEST_F(DropTest, TheVideoFolderFieldTakesAFolderOrTheFolderOfAFile) {
    auto* field = find<QLineEdit>(QStringLiteral("var_video_dir"));
    int refreshed = 0;
    app->context().refresh_preview = [&] { ++refreshed; };
    const QByteArray settings = read_file(cfg_file());
    EXPECT_TRUE(drop_on(field, *files({b_dir, a_dir})));
    EXPECT_EQ(field->text(), b_dir);
    EXPECT_EQ(form("var_video_dir"), b_dir);
    EXPECT_TRUE(drop_on(field, *files({one_txt})));
    EXPECT_EQ(field->text(), loose);
    EXPECT_EQ(refreshed, 2) << "the preview may show another clip";
    EXPECT_TRUE(items().empty()) << "nothing goes to the list";
    EXPECT_EQ(read_file(cfg_file()), settings) << "a drop does not save";

    // Unlike the output field, this one does not create a missing folder: it gives the message and
    // keeps its former value.
    EXPECT_TRUE(drop_on(field, *files({tmp.filePath(QStringLiteral("缺失"))})));
    EXPECT_EQ(ui.messages, std::vector<ShownMessage>{invalid("请拖入视频文件夹。")});
    EXPECT_EQ(field->text(), loose);
}

TEST_F(DropTest, ADroppedTextIsSplitAsADroppedFilesText) {
    QMimeData text;
    // Braces or double quotes hold a path with spaces together. With both paths given to one arg
    // call, a percent sign in the first is not taken for a place marker.
    text.setText(QStringLiteral("{%1} \"%2\"").arg(spaced_txt, one_txt));
    EXPECT_TRUE(drop_on(lst(), text));
    EXPECT_EQ(items(), (std::vector<QString>{spaced_txt, one_txt}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DropTest, ADropWithoutFilesOrTextIsRefused) {
    QMimeData nothing;
    nothing.setData(QStringLiteral("application/x-other"), "x");
    // Only here does drop_on return false. A drop of unsuitable files is still accepted and
    // answered with a message.
    EXPECT_FALSE(drop_on(lst(), nothing));
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace lt::test
