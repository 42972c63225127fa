// Start-up: the imaging check before anything else, the form from the settings record, and
// the title list and preview hook at the end.

#include "app/about_box.h"
#include "app/imaging_check.h"
#include "app_fixture.h"
#include "program_version.h"
#include "settings/style_store.h"
#include "titles/title_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>

namespace lt::test {
namespace {

class StartupTest : public AppTest {
protected:
    // The settings file of an earlier format, which loading turns into the current one at
    // cfg_file().
    QString legacy_file() const { return home.file(QStringLiteral(".title_sticker_cn_v1_1.json")); }
};

TEST_F(StartupTest, WithoutImagingOnlyTheBoxShowsAndNoSettingsAreReadOrWritten) {
    // An old file that loading would migrate into the current settings file.
    const QByteArray legacy = R"({"cfg_version": 150, "txt_dir": "/nowhere"})";
    write_file(legacy_file(), legacy);

    // The check is made to fail. The old file serves as a probe: had the settings been loaded,
    // cfg_file() would exist afterwards, as the next test shows.
    start(false);

    EXPECT_FALSE(app->started());
    // Stops the test here if there is no box, since the next lines read the first one.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].title, QStringLiteral("缺少依赖"));
    EXPECT_EQ(ui.messages[0].text.count(QLatin1Char('\n')), 1) << "two lines";
    EXPECT_FALSE(QFileInfo::exists(cfg_file()));
    EXPECT_EQ(read_file(legacy_file()), legacy);
    EXPECT_TRUE(app->context().cfg_path.isEmpty());
    // No page, no form variables and no timers: start-up stopped before it built anything.
    EXPECT_EQ(app->centralWidget(), nullptr);
    EXPECT_TRUE(app->context().form.all().empty());
    EXPECT_TRUE(ui.timers.empty());
}

// The counterpart of the test above, with the same file in the same place. It shows that the
// missing settings file there comes from the failed check and not from an old file that cannot be
// read.
TEST_F(StartupTest, WithImagingTheSameOldFileIsLoadedAndMigrated) {
    write_file(legacy_file(), R"({"cfg_version": 150, "txt_dir": "/nowhere"})");
    start(true);
    EXPECT_TRUE(app->started());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(QFileInfo::exists(cfg_file()));
    EXPECT_EQ(form("var_txt_dir"), QStringLiteral("/nowhere"));
}

// Calls the real check, where the other tests choose its answer through start.
TEST_F(StartupTest, ImagingWorksOnThisMachine) { EXPECT_TRUE(imaging_available()); }

TEST_F(StartupTest, TitleAndSizes) {
    start();
    EXPECT_EQ(app->windowTitle(), QStringLiteral("澜亭字幕坊  https://lanting.studio"));
    // The expected size is worked out from the screen the window is on. The next line also fixes
    // the width at 980, so the test needs a screen for which initial_window_size gives that.
    EXPECT_EQ(app->size(), initial_window_size(app->screen()->availableGeometry()));
    EXPECT_EQ(app->width(), 980);
    EXPECT_EQ(app->minimumSize(), QSize(760, 520)) << "the page scrolls on a laptop screen";
}

TEST_F(StartupTest, AboutNamesVersionPlacesAndLicences) {
    start();
    const QPushButton* about = find<QPushButton>(QStringLiteral("btn_about"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), QStringLiteral("关于"));

    QTextDocument doc;
    // Turned into plain text through a document, so the checks do not depend on tags or on how the
    // paths are escaped.
    doc.setHtml(about_text(app->context().cfg_path, styles_folder_beside(app->context().cfg_path)));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("澜亭字幕坊 ") + QStringLiteral(LT_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("设置文件：") + cfg_file()));
    EXPECT_TRUE(text.contains(QStringLiteral("样式文件夹：") + home.file(QStringLiteral(".title_sticker_cn_styles"))));
    for (const char* licence : {"Qt 6：GNU LGPL 3.0", "FreeType：FreeType License（FTL）", "HarfBuzz：MIT",
                                "ISA-L（Intel 存储加速库）：BSD 3-Clause", "AR PL UKai（文鼎 PL 中楷）：Arphic Public License",
                                "文泉驿正黑（WenQuanYi Zen Hei）：GNU GPL 2.0", "Noto Color Emoji：SIL Open Font License 1.1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(licence))) << licence;
}

TEST_F(StartupTest, FormStartsFromTheSettingsRecord) {
    StickerConfig cfg;
    cfg.out_dir = QStringLiteral("/稿件/输出");
    cfg.preview_bg = QStringLiteral("/背景/a.jpg");
    // An empty preset and an empty layout must fall back to a default item in their combo boxes.
    cfg.canvas_preset.clear();
    cfg.main_layout.clear();
    // Deliberately different from the 1080x1920 preset that the form falls back to: the stored 720
    // and 1280 must still be shown, so the fallback does not overwrite the size.
    cfg.canvas_w = 720;
    cfg.canvas_h = 1280;
    cfg.left_tag = QStringLiteral("左 签");
    cfg.main_x_ratio = 1.0;
    cfg.main_y_ratio = 0.35;
    cfg.bottom_y_ratio = 0.123456789;
    cfg.seal_w = 99;
    cfg.bottom_shadow = 0;
    cfg.keep_base_png = 1;
    cfg.use_txt_filename_as_title = 0;
    cfg.auto_open_preview = 0;
    store(cfg);

    start();

    struct Entry {
        const char* object;
        const char* shown;
    };
    // Ratios keep their decimals: 1.0 is not shortened to 1, and 0.123456789 is not rounded. The
    // size 160 and the colour #FFFFFF are not set above, so they come from the defaults of the
    // record.
    const Entry entries[] = {
        {"ent_out", "/稿件/输出"}, {"ent_bg", "/背景/a.jpg"}, {"var_w", "720"},        {"var_h", "1280"},
        {"var_left", "左 签"},     {"var_main_xr", "1.0"},    {"var_main_yr", "0.35"}, {"var_bottom_yr", "0.123456789"},
        {"var_seal_w", "99"},      {"var_main_size", "160"},  {"var_main_color", "#FFFFFF"},
    };
    for (const Entry& e : entries)
        EXPECT_EQ(find<QLineEdit>(QString::fromLatin1(e.object))->text(), QString::fromUtf8(e.shown)) << e.object;

    EXPECT_EQ(find<QComboBox>(QStringLiteral("cbo_canvas"))->currentText(), QStringLiteral("1080x1920 竖屏"));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("cbo_main_layout"))->currentText(), QStringLiteral("竖排"));
    // The fallback reaches the form variable too, not just the text on display.
    EXPECT_EQ(form("var_canvas_preset"), QStringLiteral("1080x1920 竖屏"));

    // Not set above, so this one is on by default. The other boxes follow the stored 0 or 1.
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("var_draw_main"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("var_bottom_shadow"))->isChecked());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("var_keep_base_png"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("var_use_txt_name"))->isChecked());
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("var_auto_open"))->isChecked());
}

TEST_F(StartupTest, AStoredPresetThatIsNoItemIsShownUnchanged) {
    StickerConfig cfg;
    cfg.canvas_preset = QStringLiteral("800x600 自定");
    store(cfg);
    start();
    auto* combo = find<QComboBox>(QStringLiteral("cbo_canvas"));
    // Index -1 means that no item is chosen, and Qt then shows the placeholder text. The form
    // variable keeps the stored text, so an unknown preset is not replaced by a listed one.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), QStringLiteral("800x600 自定"));
    EXPECT_EQ(combo->count(), 7) << "no item is added for it";
    EXPECT_EQ(form("var_canvas_preset"), QStringLiteral("800x600 自定"));
}

TEST_F(StartupTest, ListsTheStoredTitleFolderSelectsTheFirstAndSchedulesThePreview) {
    const QString folder = home.file(QStringLiteral("稿件"));
    // The second episode is written first, so the expected order of the rows cannot come from the
    // order of creation.
    write_file(folder + QStringLiteral("/第2集.txt"), "b");
    write_file(folder + QStringLiteral("/第1集.txt"), "a");
    StickerConfig cfg;
    cfg.txt_dir = folder;
    cfg.auto_open_preview = 1;
    store(cfg);
    // Taken after store and before start, so that any rewrite of the file during start-up shows as
    // a difference.
    const QByteArray before = read_file(cfg_file());

    start();

    EXPECT_EQ(ui.rows, (QStringList{QStringLiteral("第1集.txt：a"), QStringLiteral("第2集.txt：b")}));
    EXPECT_EQ(ui.count_label, QStringLiteral("已选：1/2"));
    EXPECT_EQ(ui.selected_row, 0);
    EXPECT_TRUE(ui.log.isEmpty());
    EXPECT_EQ(read_file(cfg_file()), before) << "start-up writes nothing";

    int opened = 0;
    // Installed after start, yet the timer runs it: the timer looks the hook up when it fires, not
    // when it is scheduled. The fixture holds timers back until run_timers, so nothing has fired
    // yet.
    app->context().maybe_open_preview_and_refresh = [&] { ++opened; };
    ASSERT_EQ(ui.timers.size(), 1u);
    EXPECT_EQ(ui.timers[0].ms, 60);
    ui.run_timers();
    EXPECT_EQ(opened, 1);
}

TEST_F(StartupTest, NoPreviewHookWhenAutomaticPreviewIsOff) {
    StickerConfig cfg;
    cfg.auto_open_preview = 0;
    store(cfg);
    start();
    EXPECT_TRUE(ui.timers.empty());
    EXPECT_TRUE(ui.rows.isEmpty());
    // No title folder is stored, so the list is empty, and the label counts from zero where a
    // filled list starts at 1.
    EXPECT_EQ(ui.count_label, QStringLiteral("已选：0/0"));
}

}  // namespace
}  // namespace lt::test
