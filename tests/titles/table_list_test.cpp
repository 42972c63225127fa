// Tables in the title list and in a batch run: one entry per row, the row previewed when
// selected, 已选 counting rows, per-row names and tags, and a damaged table named in a box.

#include "render/compose.h"
#include "settings/cfg_fields.h"
#include "settings/form_actions.h"
#include "support/encoded_text.h"
#include "titles/batch_run.h"
#include "titles/title_entries.h"
#include "title_list_fixture.h"
#include "settings/compose_from_form.h"

#include <QImage>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

using test::ShownMessage;

// Excel's CSV on Chinese Windows: GBK, CR LF, quotes where a cell holds a comma.
QByteArray plan_csv() {
    return test::encode_text(QStringLiteral("主标题,副标题,文件名,底部左,印章字,底部右\r\n"
                                            "乡村振兴,第一集,,,,\r\n"
                                            "非遗传承,,非遗.png,纪录片,非遗,\"2024,春\"\r\n"),
                             "GBK");
}

class TableListTest : public test::TitleListFixture {
protected:
    QImage png(const QString& path) const { return QImage(path).convertToFormat(QImage::Format_RGBA8888); }

    FormActions form_actions{ctx};
    BatchRun run{ctx, list, form_actions};
};

TEST_F(TableListTest, EachRowIsAnEntryAndADamagedTableIsNamedInABox) {
    const QString table = test::write_file(at("稿件/片单.csv"), plan_csv());
    const QString broken = test::write_file(at("稿件/坏.xlsx"), "主标题\r\n");
    const QString txt = make_txt("稿件/阿.txt");

    list._add_title_files({table, broken, txt});

    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{
                               {MessageKind::Error, "错误", QStringLiteral("无法读取表格：%1（不是有效的 XLSX 文件）").arg(broken)}}));
    EXPECT_EQ(ui.rows, (QStringList{"阿.txt：阿", "片单.csv · 1：乡村振兴", "片单.csv · 2：非遗传承"}));
    EXPECT_EQ(ui.count_label, QStringLiteral("已选：1/3"));
    EXPECT_EQ(ui.selected_row, 1);  // the first row of the table the user added
    EXPECT_EQ(ui.log.back(), QStringLiteral("[标题] 追加文件：+3（共 3 个）"));  // entries, as listed

    // The row is what the preview shows; the file-name option does not apply to it.
    ui.selected_row = 2;
    ctx.form.set_flag(QStringLiteral("var_use_txt_name"), true);
    const std::optional<TitleEntry> entry = list._selected_entry();
    ASSERT_TRUE(entry && entry->row);
    const EntryTitles titles = list.titles_for_entry(*entry);
    EXPECT_EQ(titles.titles.main_title, QStringLiteral("非遗传承"));
    EXPECT_EQ(titles.titles.sub_title, QString());
    EXPECT_EQ(titles.notices, QStringList{QStringLiteral("不是 UTF-8 编码，已按 GB18030 读取。")});
    EXPECT_EQ(compose_params_for_entry(ctx.form, *entry).right_tag, QStringLiteral("2024,春"));
    EXPECT_EQ(ctx.form.text(form_name(&StickerConfig::right_tag)), QStringLiteral("首秒"));  // the form keeps its own
}

TEST_F(TableListTest, ListingsSharingTheirReadsReadEachTableOnce) {
    const QString table = test::write_file(at("稿件/片单.csv"), plan_csv());
    const QString broken = test::write_file(at("稿件/坏.csv"), "主标题\r\n");
    TableReads reads;
    const TitleEntries first = expand_title_entries({table, broken}, &reads);
    ASSERT_EQ(first.entries.size(), 2u);
    ASSERT_EQ(first.failures.size(), 1u);

    // Both files changed since: a listing sharing the reads still shows what they held then.
    test::write_file(table, "主标题\r\n");
    test::write_file(broken, plan_csv());
    const TitleEntries shared = expand_title_entries({broken, table}, &reads);
    ASSERT_EQ(shared.entries.size(), 2u);
    EXPECT_EQ(shared.entries[0].path, table);
    EXPECT_EQ(shared.entries[1].row->titles.main_title, QStringLiteral("非遗传承"));
    ASSERT_EQ(shared.failures.size(), 1u);
    EXPECT_EQ(shared.failures[0].path, broken);
    EXPECT_EQ(shared.failures[0].reason, QStringLiteral("没有含主标题的行"));

    // A listing of its own reads them afresh.
    const TitleEntries fresh = expand_title_entries({broken, table});
    ASSERT_EQ(fresh.entries.size(), 2u);
    EXPECT_EQ(fresh.entries[0].path, broken);
    ASSERT_EQ(fresh.failures.size(), 1u);
    EXPECT_EQ(fresh.failures[0].path, table);
}

TEST_F(TableListTest, ARowDrawsWhatTheSameTitleFileDrawsWithItsOwnNameAndTags) {
    const QString table = test::write_file(at("稿件/片单.csv"), plan_csv());
    const QString txt = make_txt("稿件/乡村振兴.txt", "乡村振兴\n第一集\n");
    const QString out = at("输出");
    ctx._title_items = {table, txt};
    ctx.form.set_text(QStringLiteral("var_txt_dir"), at("稿件"));
    ctx.form.set_text(QStringLiteral("var_out_dir"), out);
    ctx.cfg.user_set_out = 1;

    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);

    // The table's encoding is told once, with its first row.
    EXPECT_EQ(ui.log, (QStringList{QStringLiteral("[开始] 标题文件夹=%1  选中=3  输出=%2  画布=1080x1920").arg(at("稿件"), out),
                                   "[生成] 片单_001.png", "[提示] 片单.csv：不是 UTF-8 编码，已按 GB18030 读取。",
                                   "[生成] 非遗.png", "[生成] 乡村振兴.png", "[完成] 基础PNG=3  裂变PNG=0  合计=3"}));
    const QImage row = png(out + "/片单_001.png");
    ASSERT_FALSE(row.isNull());
    EXPECT_EQ(row, png(out + "/乡村振兴.png"));

    // The tagged row draws what a title file draws with the form holding the row's tags.
    ctx.form.set_text(QStringLiteral("var_left"), QStringLiteral("纪录片"));
    ctx.form.set_text(QStringLiteral("var_seal"), QStringLiteral("非遗"));
    ctx.form.set_text(QStringLiteral("var_right"), QStringLiteral("2024,春"));
    const Overlay composed = _compose_overlay(ctx.form, QStringLiteral("非遗传承"), QString());
    const QImage want = composed.image.as_qimage().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(png(out + "/非遗.png"), want);
    EXPECT_NE(png(out + "/非遗.png"), row);
}

TEST_F(TableListTest, AHintAboutARowNamesTheRow) {
    const QString table = test::write_file(at("稿件/片单.csv"), QByteArray("主标题\r\n短\r\n一二三四五六七八九十一二三四\r\n"));
    ctx._title_items = {table};
    ctx.form.set_text(QStringLiteral("var_out_dir"), at("输出"));
    ctx.cfg.user_set_out = 1;
    // One column, which runs off the canvas as well as into the bar.
    ctx.form.set_text(form_name(&StickerConfig::main_columns), MAIN_COLUMN_MODES().at(0));

    // Fitting on: the long row is shrunk and says which row it was.
    ctx.form.set_flag(QStringLiteral("var_main_auto_shrink"), true);
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    ASSERT_EQ(ui.log.size(), 5) << ui.log.join('\n').toStdString();
    EXPECT_EQ(ui.log[1], "[生成] 片单_001.png");
    EXPECT_EQ(ui.log[2], "[生成] 片单_002.png");
    EXPECT_TRUE(ui.log[3].startsWith("[提示] 片单.csv · 2：主标题自动缩小为 ")) << ui.log[3].toStdString();

    ui.log.clear();
    ctx.form.set_flag(QStringLiteral("var_main_auto_shrink"), false);
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(ui.log.mid(2, 3), (QStringList{"[生成] 片单_002.png", "[提示] 片单.csv · 2：主标题超出画布",
                                             "[提示] 片单.csv · 2：主标题与底部条重叠"}));
}

TEST_F(TableListTest, ATableDamagedAfterItWasListedStopsTheRunBeforeAnyFile) {
    const QString table = test::write_file(at("稿件/片单.csv"), plan_csv());
    const QString txt = make_txt("稿件/阿.txt");
    ctx._title_items = {txt, table};
    ctx.form.set_text(QStringLiteral("var_out_dir"), at("输出"));
    ctx.cfg.user_set_out = 1;
    test::write_file(table, "主标题\r\n");

    const BatchResult r = run.generate_pngs();

    const QString text = QStringLiteral("无法读取表格：%1（没有含主标题的行）").arg(table);
    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    EXPECT_EQ(r.message, text);
    EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, "错误", text}}));
    EXPECT_FALSE(QFileInfo::exists(at("输出")));
}

TEST_F(TableListTest, SelectedRowsAreRunAloneAndARemovedRowStaysOutOfTheList) {
    const QString table = test::write_file(at("稿件/片单.csv"), plan_csv());
    const QString txt = make_txt("稿件/阿.txt");
    const QString out = at("输出");
    ctx.form.set_text(QStringLiteral("var_out_dir"), out);
    ctx.cfg.user_set_out = 1;
    list._add_title_files({table, txt});
    ASSERT_EQ(ui.rows, (QStringList{"阿.txt：阿", "片单.csv · 1：乡村振兴", "片单.csv · 2：非遗传承"}));

    // 生成所选 over a title file and the second row of the table, in list order.
    ui.selected_rows = std::vector<int>{2, 0};
    ASSERT_EQ(run.generate_selected_pngs().outcome, BatchOutcome::Completed);
    EXPECT_EQ(ui.log.front(), QStringLiteral("[开始] 标题文件夹=%1  选中=2  输出=%2  画布=1080x1920").arg(at("稿件"), out));
    EXPECT_TRUE(QFileInfo::exists(out + "/阿.png"));
    EXPECT_TRUE(QFileInfo::exists(out + "/非遗.png"));
    EXPECT_FALSE(QFileInfo::exists(out + "/片单_001.png"));

    // Delete on the first row of the table: the row goes, its table and the other row stay.
    ui.selected_rows = std::vector<int>{1};
    list.remove_selected_entries();
    EXPECT_EQ(ui.rows, (QStringList{"阿.txt：阿", "片单.csv · 2：非遗传承"}));
    EXPECT_EQ(ui.count_label, QStringLiteral("已选：1/2"));
    EXPECT_EQ(ui.selected_row, 1);
    EXPECT_EQ(ui.log.back(), QStringLiteral("[标题] 已从列表移除：1 个（共 2 个；文件未删除）"));
    EXPECT_EQ(ctx._title_items, (std::vector<QString>{txt, table}));

    // A whole run leaves the removed row out too.
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    EXPECT_FALSE(QFileInfo::exists(out + "/片单_001.png"));

    // The table's last row taken off takes the table off the list; adding it again brings
    // every row back.
    ui.selected_rows = std::vector<int>{1};
    list.remove_selected_entries();
    EXPECT_EQ(ui.rows, (QStringList{"阿.txt：阿"}));
    EXPECT_EQ(ctx._title_items, (std::vector<QString>{txt}));
    list._add_title_files({table});
    EXPECT_EQ(ui.rows, (QStringList{"阿.txt：阿", "片单.csv · 1：乡村振兴", "片单.csv · 2：非遗传承"}));
}

}  // namespace
}  // namespace lt
