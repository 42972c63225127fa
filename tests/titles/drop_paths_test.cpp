/*
 * Checks how dropped text and path lists change the title list, the output folder and the
 * background field. _split_dnd_files, tested directly first, cuts dropped text into paths;
 * _on_drop_generic takes such text, on_drop_paths takes paths already separate, and the DropTarget
 * decides which rule applies. The tests make real files through the fixture, run one or more
 * drops, then compare the form, the cfg record, the log and the message boxes. A refused drop must
 * show a box and keep the old state, while a blank one must show and change nothing.
 */
#include "titles/drop_paths.h"

#include "title_list_fixture.h"

#include <stdexcept>

namespace lt::test {
namespace {

TEST(SplitDndFiles, WorkedExamples) {
    // A brace groups only at the start of an item: D:\a{1}.txt stays whole, while {E:\新 建}{E:\其他}
    // gives two paths with no space between them. Blanks inside closed braces are kept, an
    // unclosed group runs to the end and is trimmed, and quotes do not group, so "D:\a b.txt" is
    // split at its space.
    const std::pair<QString, QStringList> cases[] = {
        {"D:\\稿件\\第1集.txt", {"D:\\稿件\\第1集.txt"}},
        {"{D:\\稿件 备份\\第1集.txt} D:\\稿件\\第2集.txt", {"D:\\稿件 备份\\第1集.txt", "D:\\稿件\\第2集.txt"}},
        {"D:\\a.txt   \tD:\\b.txt", {"D:\\a.txt", "D:\\b.txt"}},
        {"{E:\\新 建}{E:\\其他}", {"E:\\新 建", "E:\\其他"}},
        {"D:\\a.txt {E:\\未 完", {"D:\\a.txt", "E:\\未 完"}},
        {"D:\\a.txt {  E:\\未 完 \u3000", {"D:\\a.txt", "E:\\未 完"}},
        {"{} D:\\a.txt", {"D:\\a.txt"}},
        {"D:\\a{1}.txt", {"D:\\a{1}.txt"}},
        {"{ D:\\b.txt }", {" D:\\b.txt "}},
        {"\u3000D:\\a.txt\nD:\\b.txt\u3000", {"D:\\a.txt", "D:\\b.txt"}},
        {"\"D:\\a b.txt\"", {"\"D:\\a", "b.txt\""}},
        {"", {}},
        {" \t\u3000\n", {}},
    };
    for (const auto& [text, paths] : cases) EXPECT_EQ(_split_dnd_files(text), paths) << text.toStdString();
}

const ShownMessage kUnusable{MessageKind::Error, "无效拖入", "请拖入标题文件夹，或 .txt、.csv、.xlsx 文件。"};
const ShownMessage kBadOutDir{MessageKind::Error, "无效拖入", "输出目录无效。"};
const ShownMessage kNoBackground{MessageKind::Error, "无效拖入", "请拖入背景图片文件。"};

class Drops : public TitleListFixture {
protected:
    // Items joined as a dropped-files text, braced where they hold white space.
    static QString dropped_text(const QStringList& paths) {
        QStringList parts;
        // Only an ordinary space brings braces; a path holding a tab would go in bare and be split
        // there.
        for (const QString& p : paths) parts << (p.contains(' ') ? "{" + p + "}" : p);
        return parts.join(' ');
    }
    DropActions drops{ctx, list};
};

TEST_F(Drops, AFolderAmongFilesWins) {
    const QString a = make_txt("散/a.txt");
    const QString dir = make_dir("稿件");
    make_txt("稿件/第1集.txt");
    make_txt("稿件/第2集.txt");

    // One loose file comes before the folder and one after it, so neither position may let a file
    // into the list.
    drops._on_drop_generic(dropped_text({a, dir, make_txt("散/b.txt")}), DropTarget::List);

    EXPECT_EQ(items(), (QStringList{dir + "/第1集.txt", dir + "/第2集.txt"}));
    EXPECT_EQ(txt_dir(), dir);
    EXPECT_EQ(ui.log, QStringList{"[标题] 载入文件夹：" + dir + "（2 个）"});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Drops, TheFirstOfTwoFoldersWins) {
    const QString first = make_dir("甲");
    make_txt("甲/a.txt");
    const QString second = make_dir("乙");
    make_txt("乙/b.txt");
    drops._on_drop_generic(dropped_text({first, second}), DropTarget::Window);
    EXPECT_EQ(items(), QStringList{first + "/a.txt"});
}

TEST_F(Drops, TitleFilesAreAddedAndOtherFilesIgnored) {
    const QString txt = make_txt("稿件/第1集.txt");
    const QString upper = make_txt("稿件/第2集.TXT");
    drops._on_drop_generic(dropped_text({make_txt("稿件/说明.docx"), txt, upper}), DropTarget::List);
    EXPECT_EQ(items(), (QStringList{txt, upper}));
    EXPECT_EQ(ui.selected_row, 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.log, QStringList{"[标题] 追加文件：+2（共 2 个）"});
    expect_cfg_file_matches_record();
}

TEST_F(Drops, NoFolderAndNoTitleFileIsRefused) {
    // The first item exists but has the wrong suffix, the second has a right suffix but no file
    // behind it. Both conditions are needed, and one box answers for the whole drop.
    drops._on_drop_generic(dropped_text({make_txt("稿件/说明.docx"), at("稿件/缺失.txt")}), DropTarget::Window);
    EXPECT_EQ(ui.messages, std::vector{kUnusable});
    EXPECT_TRUE(ctx._title_items.empty());
    EXPECT_FALSE(cfg_written());
}

TEST_F(Drops, NothingUsableSaysNothing) {
    drops._on_drop_generic(" \t ", DropTarget::List);
    // A pair of quotes with nothing between them has to count as blank too, or this drop would
    // raise the refusal box.
    drops.on_drop_paths({"\"\"", "  ", ""}, DropTarget::List);
    drops.on_drop_paths({}, DropTarget::OutDir);
    drops.on_drop_paths({"  "}, DropTarget::Background);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.rows_shown, 0);
    EXPECT_FALSE(cfg_written());
}

TEST_F(Drops, PathsWithSpacesBracesAndQuotesArriveWhole) {
    const QString spaced = make_txt("稿件 备份/第1集.txt");
    const QString quoted = make_txt("稿件/第2集.txt");
    // The splitter leaves quotes on a path, so this passes only if they are taken off after
    // splitting.
    drops._on_drop_generic(dropped_text({spaced}) + " \"" + quoted + "\"", DropTarget::List);
    EXPECT_EQ(items(), (QStringList{quoted, spaced}));  // 稿件 sorts before 稿件 备份

    const QString braced = make_txt("稿件/第{3} 集.txt");
    // Given as a ready list, the name keeps its inner braces and space, which the text form would
    // treat as marks.
    drops.on_drop_paths({braced}, DropTarget::Window);
    EXPECT_EQ(items(), (QStringList{quoted, braced, spaced}));
}

TEST_F(Drops, OutputFieldTakesTheFirstItemsFolder) {
    const QString file = make_txt("成品/旧.png");
    drops._on_drop_generic(dropped_text({file, make_dir("别处")}), DropTarget::OutDir);
    EXPECT_EQ(ctx.cfg.user_set_out, 1);
    EXPECT_EQ(out_dir(), at("成品"));
    EXPECT_EQ(ctx.cfg.out_dir, at("成品"));
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[输出目录] " + at("成品")});
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Drops, OutputFieldCreatesAMissingFolderWithItsParents) {
    const QString fresh = at("新建/第一季/输出");
    drops.on_drop_paths({"\"" + fresh + "\"", make_dir("别处")}, DropTarget::OutDir);
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(ctx.cfg.user_set_out, 1);
    EXPECT_EQ(out_dir(), fresh);
    EXPECT_EQ(ctx.cfg.out_dir, fresh);
    expect_cfg_file_matches_record();
    EXPECT_EQ(ui.log, QStringList{"[输出目录] " + fresh});

    // A later folder load leaves the dropped output folder alone.
    const QString dir = make_dir("稿件");
    make_txt("稿件/a.txt");
    list._set_title_dir(dir);
    EXPECT_EQ(out_dir(), fresh);
}

TEST_F(Drops, OutputFolderThatCannotBeCreatedIsRefused) {
    // A plain file stands where the parent folder would have to be, so creating 文件/输出 must fail.
    make_txt("文件");
    ctx.form.set_text("var_out_dir", "/原来");
    drops.on_drop_paths({at("文件/输出")}, DropTarget::OutDir);
    EXPECT_EQ(ui.messages, std::vector{kBadOutDir});
    EXPECT_EQ(ctx.cfg.user_set_out, 0);
    EXPECT_EQ(out_dir(), "/原来");
    EXPECT_FALSE(cfg_written());
    EXPECT_TRUE(ui.log.isEmpty());
}

TEST_F(Drops, BackgroundFieldTakesAnyExistingFile) {
    const QString txt = make_txt("稿件/第1集.txt");
    // The title file comes first and is taken as the background, so the suffix does not matter
    // here and 背景.png is passed over.
    drops._on_drop_generic(dropped_text({txt, make_txt("稿件/背景.png")}), DropTarget::Background);
    EXPECT_EQ(ctx.form.text("var_bg"), txt);
    EXPECT_EQ(previews_refreshed, 1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(cfg_written());
    EXPECT_TRUE(ctx._title_items.empty());
}

TEST_F(Drops, BackgroundFieldRefusesFoldersAndMissingPaths) {
    ctx.form.set_text("var_bg", "/原来.png");
    drops.on_drop_paths({make_dir("图片")}, DropTarget::Background);
    drops.on_drop_paths({at("缺失.png")}, DropTarget::Background);
    EXPECT_EQ(ui.messages, (std::vector{kNoBackground, kNoBackground}));
    EXPECT_EQ(ctx.form.text("var_bg"), "/原来.png");
    EXPECT_EQ(previews_refreshed, 0);
}

TEST_F(Drops, AFailureEndsTheDropSilently) {
    // Breaks the drop halfway: the path is already in var_bg when the preview is refreshed.
    ctx.refresh_preview = [] { throw std::runtime_error("preview broke"); };
    const QString png = make_txt("背景.png");
    EXPECT_NO_THROW(drops._on_drop_generic(png, DropTarget::Background));
    EXPECT_EQ(ctx.form.text("var_bg"), png);  // what was done before the failure stays
    EXPECT_NO_THROW(drops.on_drop_paths({png}, DropTarget::Background));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Drops, SingleTitleFileForm) {
    const QString txt = make_txt("稿件/a.txt");
    drops._handle_drop_txt(txt);
    EXPECT_EQ(items(), QStringList{txt});
}

}  // namespace
}  // namespace lt::test
