// The "样式：" row without a window: saving the form as a named style, choosing it again,
// deleting it, and the boxes and questions on the way.
#include "print_cfg.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/form_init.h"
#include "settings/form_sync.h"
#include "settings/style_actions.h"
#include "settings/style_fields.h"
#include "settings/style_store.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lt {
namespace {

using test::read_file;
using test::RecordingUi;
using test::ShownMessage;
using test::TempHome;
using test::write_file;

// A started main window without widgets, with its styles folder beside the settings file.
struct Window {
    // Members are destroyed in reverse order, so the action objects go first, then the context
    // they were built on, then the interface it points to, and the home folder last.
    TempHome home;
    RecordingUi ui;
    AppContext ctx;
    // Counts preview refreshes, which lets a test tell an applied style from a refused one.
    int refreshes = 0;
    int list_changes = 0;
    std::unique_ptr<FormActions> form_actions;
    std::unique_ptr<StyleActions> styles;

    // The order matters: the settings path is needed for the styles folder, the record must be
    // loaded before the form is filled from it, and StyleActions needs the FormActions built
    // before it. The callbacks capture this, so a Window must stay where it was constructed.
    Window() {
        ctx.ui = &ui;
        ctx.cfg_path = cfg_paths_in(home_folder()).current;
        ctx.cfg = _load_cfg(cfg_paths_in(home_folder()));
        form_from_cfg(ctx.cfg, ctx.form);
        ctx.refresh_preview = [this] { ++refreshes; };
        form_actions = std::make_unique<FormActions>(ctx);
        styles = std::make_unique<StyleActions>(ctx, *form_actions, styles_folder_beside(ctx.cfg_path));
        styles->on_list_changed = [this] { ++list_changes; };
        styles->refresh_style_list();
    }
    QString text(const char* name) const { return ctx.form.text(QLatin1String(name)); }
    void type(const char* name, const QString& value) { ctx.form.set_text(QLatin1String(name), value); }
    QString style_path(const QString& name) const { return style_file_path(styles->folder(), name); }
    // Answers are queued before the call because save_as_style() asks its questions while it runs.
    // Leave replace out when no file of that name exists and no question is expected.
    void save_as(const QString& name, std::optional<bool> replace = std::nullopt) {
        ui.text_answers.push_back(name);
        // Tests whether an answer was given, not what it is: passing false queues a "no".
        if (replace) ui.yes_no_answers.push_back(*replace);
        styles->save_as_style();
    }
};

// A look far from the defaults, as typed into the form.
void type_a_look(Window& w) {
    // Check buttons are typed as texts too, "0" meaning unticked.
    const std::pair<const char*, const char*> look[] = {
        {"var_w", "720"},           {"var_h", "1280"},          {"var_canvas_preset", "720x1280 竖屏"},
        {"var_draw_bottom", "0"},   {"var_left", "左"},         {"var_right", "右"},
        {"var_seal", "印"},         {"var_main_font", "/字体/楷.ttf"}, {"var_small_font", "/字体/黑.otf"},
        {"var_main_size", "210"},   {"var_small_size", "40"},   {"var_main_color", "#C00000"},
        {"var_main_color_alpha", "200"}, {"var_small_color", "#FFEE00"}, {"var_bottom_stroke", "4"},
        {"var_bottom_stroke_color", "#101010"}, {"var_bottom_stroke_alpha", "90"}, {"var_bottom_shadow", "0"},
        {"var_bottom_shadow_alpha", "50"}, {"var_main_layout", "横排"}, {"var_main_stroke", "6"},
        {"var_main_stroke_color", "#FFFFFF"}, {"var_main_shadow", "0"}, {"var_main_shadow_alpha", "30"},
        {"var_main_xr", "0.4321"},  {"var_main_yr", "0.2"},     {"var_bottom_xr", "0.45"},
        {"var_bottom_yr", "0.7"},   {"var_seal_w", "90"},       {"var_seal_h", "100"},
        {"var_seal_r", "20"},       {"var_use_txt_name", "0"},
    };
    for (const auto& [name, value] : look) w.type(name, QString::fromUtf8(value));
}

// Follows one style through its whole life: saved from the form, applied to a reset form, then
// deleted. Later checks rely on the state left by earlier steps.
TEST(Styles, SaveListChooseDeleteRoundTrip) {
    Window w;
    type_a_look(w);
    // The outer spaces are dropped and the inner one stays, as the path and the listed name below
    // show.
    w.save_as(QStringLiteral(" 剧集 楷体红 "));

    const QString path = w.style_path(QStringLiteral("剧集 楷体红"));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(w.ui.dialog_titles, QStringList{QStringLiteral("存为样式")});
    // A successful save is told by a log line alone, without a box.
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(w.styles->names(), QStringList{QStringLiteral("剧集 楷体红")});
    EXPECT_EQ(w.styles->current(), QStringLiteral("剧集 楷体红"));
    EXPECT_TRUE(w.ui.log.contains(QStringLiteral("[样式] 已保存：剧集 楷体红")));
    // Saving a style does not save the settings.
    EXPECT_FALSE(QFileInfo::exists(w.ctx.cfg_path));

    // The record the style stands for: the form parsed as "保存默认" would, plus the
    // title-from-file-name flag.
    StickerConfig saved = w.ctx.cfg;
    sync_cfg_from_form(w.ctx.form, saved);
    saved.use_txt_filename_as_title = 0;
    // Compares bytes, so the layout of the style file is checked along with its values.
    EXPECT_EQ(read_file(path), serialize_style(saved));

    // Back to a fresh form, then choose the style.
    form_from_cfg(StickerConfig{}, w.ctx.form);
    w.styles->choose_style(QStringLiteral("剧集 楷体红"));
    // Exactly one refresh so far: saving the style caused none and choosing it caused one.
    EXPECT_EQ(w.refreshes, 1);
    EXPECT_EQ(w.styles->current(), QStringLiteral("剧集 楷体红"));
    EXPECT_TRUE(w.ui.messages.empty()) << "saved silently";

    // The record, field by field: every style field as saved, the others as they were.
    const StickerConfig before;
    for (const CfgField& f : cfg_fields()) {
        // The members have different types, so each table entry holds a variant of member pointers
        // and the generic lambda is instantiated for each type. Walking cfg_fields() brings a
        // newly added field into this check without a change here.
        std::visit(
            [&](auto m) {
                const bool from_style = is_style_field(f.key);
                EXPECT_EQ(w.ctx.cfg.*m, from_style ? saved.*m : before.*m) << f.key;
            },
            f.member);
    }
    EXPECT_EQ(w.text("var_use_txt_name"), QStringLiteral("0"));
    EXPECT_EQ(w.text("var_main_xr"), QStringLiteral("0.4321"));
    // Unlike saving a style, choosing one writes the settings file, and it must match the record
    // in memory.
    EXPECT_EQ(read_file(w.ctx.cfg_path), serialize_cfg(w.ctx.cfg));

    // Delete, after a yes.
    w.ui.yes_no_answers.push_back(true);
    w.styles->delete_style();
    ASSERT_EQ(w.ui.questions.size(), 1u);
    EXPECT_EQ(w.ui.questions[0].text, QStringLiteral("确定删除样式“剧集 楷体红”吗？"));
    // Deleting must clear three things together: the file, the entry in the list and the current
    // choice.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(w.styles->names().isEmpty());
    EXPECT_TRUE(w.styles->current().isEmpty());
}

// Sets fields outside the look after the style was saved, so their values cannot come from the
// style file, and expects them to survive applying it.
TEST(Styles, ChoosingLeavesTheFoldersTheBackgroundTheCopiesAndTheWindowAlone) {
    Window w;
    // Saved from the untouched form, so the style holds the default main size 160.
    w.save_as(QStringLiteral("默认样"));
    // Whatever stands in the fields that are not the look stays exactly as typed.
    const std::pair<const char*, const char*> kept[] = {
        {"var_txt_dir", "/标题"}, {"var_out_dir", " /输出 "}, {"var_bg", "/图/背景.png"},
        {"var_variant", "abc"},   {"var_keep_base_png", "1"}, {"var_auto_open", "0"},
    };
    for (const auto& [name, value] : kept) w.type(name, QString::fromUtf8(value));
    // Moves a style field away from 160; its return to 160 below proves that the style was really
    // applied.
    w.type("var_main_size", QStringLiteral("300"));
    // The form does not write these fields, so they are set in the record directly. They would be
    // lost if choosing a style replaced the whole record.
    w.ctx.cfg.user_set_out = 1;
    w.ctx.cfg.preview_box_w = 980;
    w.ctx.cfg.preview_box_h = 720;
    w.ctx.cfg.preview_original = 1;
    w.ctx.cfg.preview_geometry = QStringLiteral("800x600+1+2");
    w.ctx.cfg.preview_safe_area = 1;
    w.ctx.cfg.cfg_version = 200;

    w.styles->choose_style(QStringLiteral("默认样"));

    EXPECT_EQ(w.text("var_main_size"), QStringLiteral("160"));
    // The form keeps the raw text, including "abc" and the spaces around the output folder,
    // although the record stores a cleaned value.
    for (const auto& [name, value] : kept) EXPECT_EQ(w.text(name), QString::fromUtf8(value)) << name;
    EXPECT_EQ(w.ctx.cfg.user_set_out, 1);
    EXPECT_EQ(w.ctx.cfg.preview_box_w, 980);
    EXPECT_EQ(w.ctx.cfg.preview_box_h, 720);
    EXPECT_EQ(w.ctx.cfg.preview_original, 1);
    EXPECT_EQ(w.ctx.cfg.preview_geometry, QStringLiteral("800x600+1+2"));
    EXPECT_EQ(w.ctx.cfg.preview_safe_area, 1);
    EXPECT_EQ(w.ctx.cfg.cfg_version, 200);
    // The settings are saved as "保存默认" saves them: the copies field read as a number.
    EXPECT_EQ(w.ctx.cfg.make_variant_copies, 0);
    // Trimmed in the record, while the form still shows the text with its spaces.
    EXPECT_EQ(w.ctx.cfg.out_dir, QStringLiteral("/输出"));
}

TEST(Styles, RefusedNamesShowAClearBoxAndWriteNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "样式名称不能为空。"},
        {"  ", "样式名称不能为空。"},
        {"a/b", "样式名称不能包含以下字符：/ \\ : * ? \" < > |（也不能包含控制字符）。"},
        {"剧集:2", "样式名称不能包含以下字符：/ \\ : * ? \" < > |（也不能包含控制字符）。"},
    };
    for (const auto& [typed, text] : cases) {
        // A new window for each name, so the message list holds only the box for that name.
        Window w;
        w.save_as(QString::fromUtf8(typed));
        EXPECT_EQ(w.ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, QStringLiteral("错误"), QString::fromUtf8(text)}}))
            << typed;
        // A refused name must not even create the styles folder.
        EXPECT_FALSE(QDir(w.styles->folder()).exists()) << typed;
        EXPECT_TRUE(w.ui.questions.empty()) << typed;
    }
}

// No value stands for a cancelled dialog. It differs from an empty name, which brings up an error
// box.
TEST(Styles, CancellingTheNameDoesNothing) {
    Window w;
    w.ui.text_answers.push_back(std::nullopt);
    w.styles->save_as_style();
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_FALSE(QDir(w.styles->folder()).exists());
}

TEST(Styles, AnExistingNameAsksBeforeReplacing) {
    Window w;
    w.save_as(QStringLiteral("vlog"));
    const QString path = w.style_path(QStringLiteral("vlog"));
    const QByteArray first = read_file(path);

    // Changes the form so that a replaced file differs from the first one; with the same look, the
    // byte comparisons could not tell a refusal from a replacement.
    w.type("var_main_size", QStringLiteral("400"));
    w.save_as(QStringLiteral("vlog"), false);
    ASSERT_EQ(w.ui.questions.size(), 1u);
    EXPECT_EQ(w.ui.questions[0], (ShownMessage{MessageKind::Warning, QStringLiteral("提示"), QStringLiteral("样式“vlog”已存在，要替换吗？")}));
    // After "no" the file must be unchanged byte for byte.
    EXPECT_EQ(read_file(path), first);

    w.save_as(QStringLiteral("vlog"), true);
    // Questions add up over the test: one from the refused attempt and one from this one.
    EXPECT_EQ(w.ui.questions.size(), 2u);
    EXPECT_NE(read_file(path), first);
    EXPECT_EQ(read_style_file(path)->main_size, 400);
    // The name asked for starts from the style last saved.
    EXPECT_EQ(w.ui.text_initials.last(), QStringLiteral("vlog"));
}

// Covers both ways a delete ends early: with no style chosen a box explains what to do, and with a
// "no" the file and the list stay.
TEST(Styles, DeletingAsksFirstAndNeedsAChosenStyle) {
    Window w;
    w.styles->delete_style();
    EXPECT_EQ(w.ui.messages,
              (std::vector<ShownMessage>{{MessageKind::Info, QStringLiteral("提示"), QStringLiteral("请先在“样式：”中选择要删除的样式。")}}));

    // Saving makes the new style the current one, so the next delete gets as far as the question.
    w.save_as(QStringLiteral("留着"));
    w.ui.yes_no_answers.push_back(false);
    w.styles->delete_style();
    EXPECT_TRUE(QFileInfo::exists(w.style_path(QStringLiteral("留着"))));
    EXPECT_EQ(w.styles->names(), QStringList{QStringLiteral("留着")});
}

TEST(Styles, UnreadableStyleIsSkippedInTheListWithALogLine) {
    Window w;
    // An empty JSON object is enough for a style to be listed.
    write_file(w.style_path(QStringLiteral("好")), "{}");
    // Makes a directory where a style file would be, which gives an entry that exists but cannot
    // be read as a file.
    ASSERT_TRUE(QDir().mkpath(w.style_path(QStringLiteral("坏"))));
    w.styles->refresh_style_list();
    EXPECT_EQ(w.styles->names(), QStringList{QStringLiteral("好")});
    EXPECT_TRUE(w.ui.log.contains(QStringLiteral("[样式] 无法读取，已跳过：%1").arg(w.style_path(QStringLiteral("坏")))));
}

TEST(Styles, ChoosingAStyleThatVanishedSaysSoAndChangesNothing) {
    Window w;
    w.save_as(QStringLiteral("将删"));
    // Removes the file without telling the window, so its list still offers the name.
    ASSERT_TRUE(QFile::remove(w.style_path(QStringLiteral("将删"))));
    // A value the style does not hold; if it stays, the form was not touched.
    w.type("var_main_size", QStringLiteral("333"));
    w.styles->choose_style(QStringLiteral("将删"));
    EXPECT_EQ(w.text("var_main_size"), QStringLiteral("333"));
    EXPECT_EQ(w.refreshes, 0);
    EXPECT_FALSE(QFileInfo::exists(w.ctx.cfg_path));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, QStringLiteral("无法读取样式：将删（文件不存在）"));
    // The failed choice also brings the list up to date, so the vanished name is no longer
    // offered.
    EXPECT_TRUE(w.styles->names().isEmpty());
}

TEST(Styles, AFailedSaveIsReported) {
    Window w;
    // An ordinary file in the folder's place makes it impossible to create the folder, so the save
    // has to fail.
    write_file(w.styles->folder(), "a file where the folder should be");
    w.save_as(QStringLiteral("无处"));
    EXPECT_EQ(w.ui.messages,
              (std::vector<ShownMessage>{{MessageKind::Error, QStringLiteral("错误"),
                                          QStringLiteral("样式保存失败：%1").arg(w.style_path(QStringLiteral("无处")))}}));
    // A style that was not written must not become the current one.
    EXPECT_TRUE(w.styles->current().isEmpty());
}

// Covers broken JSON, an empty file and valid JSON of the wrong kind. The first holds a readable
// colour before the break, which must not be applied in part.
TEST(Styles, ADamagedStyleIsRefusedAndNothingIsAppliedOrSaved) {
    const std::pair<QByteArray, const char*> damaged[] = {
        {R"({"main_color":"#0000FF", broken)", "不是有效的 JSON，文件可能已损坏或不完整"},
        {"", "文件为空"},
        {R"(["main_color", "#0000FF"])", "内容不是 JSON 对象"},
    };
    for (const auto& [bytes, reason] : damaged) {
        SCOPED_TRACE(reason);
        Window w;
        type_a_look(w);
        // Writes the settings file beforehand, so there are bytes to compare after the refused
        // choice.
        w.form_actions->save_defaults(true);
        const QByteArray settings = read_file(w.ctx.cfg_path);
        const FormValues form = w.ctx.form;
        write_file(w.style_path(QStringLiteral("坏了")), bytes);
        w.styles->refresh_style_list();
        // Clears what the set-up produced, so the checks below see only the output of
        // choose_style().
        w.ui.messages.clear();
        w.ui.log.clear();

        w.styles->choose_style(QStringLiteral("坏了"));
        EXPECT_EQ(w.ui.messages, (std::vector<ShownMessage>{{MessageKind::Error, QStringLiteral("错误"),
                                                             QStringLiteral("无法读取样式：坏了（%1）").arg(QString::fromUtf8(reason))}}));
        // The form, the settings file, the preview, the log and the current choice are checked
        // separately, since a half-applied style could show in just one of them.
        EXPECT_EQ(w.ctx.form.all(), form.all());
        EXPECT_EQ(read_file(w.ctx.cfg_path), settings);
        EXPECT_EQ(w.refreshes, 0);
        EXPECT_FALSE(w.ui.log.join('\n').contains(QStringLiteral("已应用")));
        EXPECT_TRUE(w.styles->current().isEmpty());
    }
}

// The same visible name can be written as "e" plus a combining accent or as one composed
// character. Both must lead to one style.
TEST(Styles, ANameTypedInAnotherNormalFormIsTheSameStyle) {
    Window w;
    w.save_as(QStringLiteral("cafe\u0301"));
    // Saved under the five-character spelling, found under the four-character one: the composed
    // form is used for the file.
    EXPECT_TRUE(QFileInfo::exists(w.style_path(QStringLiteral("caf\u00e9"))));
    w.save_as(QStringLiteral("caf\u00e9"), true);
    ASSERT_EQ(w.ui.questions.size(), 1u) << "asked before replacing";
    EXPECT_EQ(w.ui.questions[0].text, QStringLiteral("样式“caf\u00e9”已存在，要替换吗？"));
    EXPECT_EQ(w.styles->names(), QStringList{QStringLiteral("caf\u00e9")});
    // Counts the files on disk, because a second spelling could leave a second file that looks the
    // same in the list.
    EXPECT_EQ(QDir(w.styles->folder()).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace lt
