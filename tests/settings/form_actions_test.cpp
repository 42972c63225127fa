// The form actions that persist at once: saving the defaults, quick centring, canvas presets
// and typed sizes, and keeping one element group switched on.
#include "print_cfg.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "settings/save_cfg.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace lt {
namespace {

using test::read_file;
using test::RecordingUi;
using test::ShownMessage;
using test::TempHome;

// A started main window without widgets: the record loaded from a temporary home, the form
// filled from it, and the preview hooks counted.
struct Window {
    // Declared first so that the temporary home is in place before the constructor asks for
    // home_folder(), and removed last.
    TempHome home;
    RecordingUi ui;
    AppContext ctx;
    int refreshes = 0;
    int drag_clears = 0;

    // Loads from an empty home, which gives the defaults and writes nothing. A settings file seen
    // later was therefore written by the action under test, which is what file_written() relies
    // on.
    Window() {
        ctx.ui = &ui;
        ctx.cfg_path = cfg_paths_in(home_folder()).current;
        ctx.cfg = _load_cfg(cfg_paths_in(home_folder()));
        form_from_cfg(ctx.cfg, ctx.form);
        // Both hooks capture this, so a Window must not be copied or moved: the counts would go to
        // the old object.
        ctx.refresh_preview = [this] { ++refreshes; };
        ctx.clear_drag_target = [this] { ++drag_clears; };
    }
    QString text(const char* name) const { return ctx.form.text(QLatin1String(name)); }
    // Changes the form and nothing else, as typing does. The value reaches ctx.cfg when an action
    // synchronises the form.
    void type(const char* name, const QString& value) { ctx.form.set_text(QLatin1String(name), value); }
    bool file_written() const { return QFileInfo::exists(ctx.cfg_path); }
    // Reads the file back through the normal load. Without a file that gives the defaults, so a
    // check through this proves a write just when it expects a value other than the default.
    StickerConfig file_record() const { return _load_cfg(cfg_paths_in(home.path())); }
};

// Compared as a whole, so kind, title and text must match the shown box exactly.
const ShownMessage SAVED{MessageKind::Info, QStringLiteral("已保存"), QStringLiteral("已保存为默认配置（下次启动自动加载）。")};
const ShownMessage NEED_ONE{MessageKind::Warning, QStringLiteral("提示"), QStringLiteral("至少勾选一个生成内容（主标题或底部条）。")};

TEST(SaveDefaults, SynchronisesWritesAndConfirms) {
    Window w;
    w.type("var_main_size", QStringLiteral("300"));
    // The blanks around the text must survive the form, the record and the file.
    w.type("var_left", QStringLiteral(" 左 "));
    FormActions(w.ctx).save_defaults();
    EXPECT_EQ(w.ctx.cfg.main_size, 300);
    EXPECT_EQ(read_file(w.ctx.cfg_path), serialize_cfg(w.ctx.cfg));
    EXPECT_EQ(w.file_record().left_tag, QStringLiteral(" 左 "));
    EXPECT_EQ(w.ui.messages, std::vector<ShownMessage>{SAVED});
}

TEST(SaveDefaults, SilentSaveShowsNoBox) {
    Window w;
    w.type("var_seal_w", QStringLiteral("100"));
    // The argument asks for a silent save: the file is written as usual, but the confirmation is
    // left out.
    FormActions(w.ctx).save_defaults(true);
    EXPECT_EQ(w.file_record().seal_w, 100);
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(SaveDefaults, FailedWriteShowsAnErrorInsteadOfTheConfirmation) {
    Window w;
    // The folder is missing, so the write fails while the synchronisation before it succeeds.
    w.ctx.cfg_path = w.home.file(QStringLiteral("missing/.title_sticker_cn_v1_5.json"));
    w.type("var_seal_w", QStringLiteral("100"));
    FormActions(w.ctx).save_defaults();
    EXPECT_EQ(w.ctx.cfg.seal_w, 100) << "the record in memory is synchronised all the same";
    EXPECT_FALSE(QFileInfo::exists(w.ctx.cfg_path));
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(w.ui.messages[0].title, QStringLiteral("错误"));
}

TEST(SaveCfg, WritesTheRecordAsItIsAndNothingWithoutAPath) {
    Window w;
    w.type("var_main_size", QStringLiteral("300"));  // not synchronised by a plain save
    w.ctx.cfg.out_dir = QStringLiteral("/输出");
    save_cfg(w.ctx);
    EXPECT_EQ(w.file_record().out_dir, QStringLiteral("/输出"));
    // Still the default, although the form says 300: save_cfg writes ctx.cfg and does not look at
    // the form.
    EXPECT_EQ(w.file_record().main_size, 160);

    Window no_path;
    no_path.ctx.cfg_path.clear();
    save_cfg(no_path.ctx);
    // Looks at the place where the file would normally be, since cfg_path is now empty and names
    // nothing.
    EXPECT_FALSE(QFileInfo::exists(cfg_paths_in(no_path.home.path()).current));
}

struct CentreCase {
    const char* target;
    const char* axis;
    bool main_x, main_y, bottom_x, bottom_y;  // which fields become 0.5000
};

// The axis is trimmed and compared without regard to case, so " XY " works, while the target must
// match exactly: "Main" moves nothing. An unknown target or axis is no error, and the refresh and
// the save still take place.
TEST(QuickCenter, SetsTheChosenFieldsRefreshesAndSavesSilently) {
    const CentreCase cases[] = {
        {"main", "xy", true, true, false, false},   // 主居中
        {"main", "x", true, false, false, false},   // 主横中
        {"main", "y", false, true, false, false},   // 主竖中
        {"bottom", "xy", false, false, true, true}, // 底居中
        {"bottom", "x", false, false, true, false}, // 底横中
        {"bottom", "y", false, false, false, true}, // 底竖中
        {"main", " XY ", true, true, false, false},
        {"bottom", "Y\t", false, false, false, true},
        {"main", "z", false, false, false, false},
        {"main", "", false, false, false, false},
        {"Main", "xy", false, false, false, false},
        {"top", "xy", false, false, false, false},
    };
    for (const auto& c : cases) {
        Window w;
        // Off centre on purpose: a field the action must leave alone can be told from one it set.
        for (const char* f : {"var_main_xr", "var_main_yr", "var_bottom_xr", "var_bottom_yr"}) w.type(f, QStringLiteral("0.1"));
        // Has nothing to do with centring. Finding 4 in the file shows that the whole form was
        // synchronised, not just the ratio fields.
        w.type("var_variant", QStringLiteral("4"));
        FormActions(w.ctx)._quick_center(QString::fromUtf8(c.target), QString::fromUtf8(c.axis));
        const QString centre = QStringLiteral("0.5000"), other = QStringLiteral("0.1");
        const std::string label = std::string(c.target) + "/" + c.axis;
        EXPECT_EQ(w.text("var_main_xr"), c.main_x ? centre : other) << label;
        EXPECT_EQ(w.text("var_main_yr"), c.main_y ? centre : other) << label;
        EXPECT_EQ(w.text("var_bottom_xr"), c.bottom_x ? centre : other) << label;
        EXPECT_EQ(w.text("var_bottom_yr"), c.bottom_y ? centre : other) << label;
        EXPECT_EQ(w.refreshes, 1) << label;
        // The whole form is synchronised and written, without a box.
        const StickerConfig stored = w.file_record();
        EXPECT_EQ(stored.make_variant_copies, 4) << label;
        // An exact comparison of reals: 0.1 has to come through the form text and the file without
        // losing digits.
        EXPECT_EQ(stored.bottom_y_ratio, c.bottom_y ? 0.5 : 0.1) << label;
        EXPECT_TRUE(w.ui.messages.empty()) << label;
    }
}

// Pins the order of the action: fields first, then the refresh, then the save. The exception is
// thrown in the middle, so the field already reads 0.5000 but no file exists. It must also not
// escape from the action, or the test would end here.
TEST(QuickCenter, AFailureEndsTheActionWithoutSaving) {
    Window w;
    w.ctx.refresh_preview = [] { throw std::runtime_error("preview gone"); };
    FormActions(w.ctx)._quick_center(QStringLiteral("main"), QStringLiteral("xy"));
    EXPECT_EQ(w.text("var_main_xr"), QStringLiteral("0.5000"));
    EXPECT_FALSE(w.file_written());
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(CanvasPreset, EveryPresetSetsTheSizeAndIsStored) {
    for (const QString& label : CANVAS_PRESETS()) {
        Window w;
        w.type("var_canvas_preset", label);
        // An edit not yet synchronised, which a preset must not carry into the file: main_size is
        // expected at its default of 160 below.
        w.type("var_main_size", QStringLiteral("300"));
        FormActions(w.ctx)._on_canvas_preset_selected();
        // The same reading of a label as the action's: the part before the first blank, cut at the
        // x. "720x720 方形" gives 720 and 720.
        const QStringList size = label.split(u' ').front().split(u'x');
        EXPECT_EQ(w.text("var_w"), size[0]);
        EXPECT_EQ(w.text("var_h"), size[1]);
        EXPECT_EQ(w.ctx.cfg.canvas_w, size[0].toInt());
        EXPECT_EQ(w.ctx.cfg.canvas_h, size[1].toInt());
        EXPECT_EQ(w.ctx.cfg.canvas_preset, label);
        // Compares the entire record, so the file holds what memory holds and not just the three
        // canvas fields.
        EXPECT_EQ(w.file_record(), w.ctx.cfg);
        EXPECT_EQ(w.file_record().main_size, 160);  // the rest of the form is not synchronised
        EXPECT_EQ(w.refreshes, 1);
    }
}

TEST(CanvasPreset, SquareSevenTwentyGivesSevenTwentyBothWays) {
    Window w;
    w.type("var_canvas_preset", QStringLiteral("720x720 方形"));
    FormActions(w.ctx)._on_canvas_preset_selected();
    EXPECT_EQ(w.text("var_w"), QStringLiteral("720"));
    EXPECT_EQ(w.text("var_h"), QStringLiteral("720"));
    const StickerConfig stored = w.file_record();
    EXPECT_EQ(stored.canvas_w, 720);
    EXPECT_EQ(stored.canvas_h, 720);
    EXPECT_EQ(stored.canvas_preset, QStringLiteral("720x720 方形"));
    EXPECT_EQ(w.refreshes, 1);
}

TEST(CanvasPreset, UnusableLabelsChangeNothing) {
    // A label needs two whole numbers joined by one small x. These fail by a star, a third number,
    // letters, a missing width, a capital X or a decimal point. Then the action stops before
    // touching the form, so there is neither a refresh nor a save.
    for (const char* label : {"", "   ", "720*720 方形", "720x720x1 方形", "axb 方形", "x720", "720X720 方形", "72.0x720"}) {
        Window w;
        w.type("var_canvas_preset", QString::fromUtf8(label));
        FormActions(w.ctx)._on_canvas_preset_selected();
        EXPECT_EQ(w.text("var_w"), QStringLiteral("1080")) << label;
        EXPECT_EQ(w.text("var_h"), QStringLiteral("1920")) << label;
        EXPECT_FALSE(w.file_written()) << label;
        EXPECT_EQ(w.refreshes, 0) << label;
    }
}

TEST(CanvasPreset, OversizedLabelIsClampedWhenApplied) {
    Window w;
    // The label is cut at white space of any kind, here a tab, and full-width digits count as
    // digits. The size reads as 99999 by 12, and clamping gives 4000 by 200.
    w.type("var_canvas_preset", QStringLiteral(" 99999x１２\t宽"));
    FormActions(w.ctx)._on_canvas_preset_selected();
    EXPECT_EQ(w.text("var_w"), QStringLiteral("4000"));
    EXPECT_EQ(w.text("var_h"), QStringLiteral("200"));
    // The label is stored without its leading blank but otherwise as typed: clamping changes the
    // size, not the name.
    EXPECT_EQ(w.file_record().canvas_preset, QStringLiteral("99999x１２\t宽"));
}

// Width is held between 200 and 4000, height is capped at 8000. Text that is no whole number, such
// as "abc" or "720.5", is not rounded but gives way to 1080 or 1920. Each field is treated on its
// own, so a bad height does not spoil a good width.
TEST(ApplyCanvasSize, ShowsAndStoresTheClampedSize) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"5000", "abc", "4000", "1920"},
        {"150", "9000", "200", "8000"},
        {"720.5", "720.5", "1080", "1920"},
        {" 720 ", "1280", "720", "1280"},
    };
    for (const auto& [typed_w, typed_h, shown_w, shown_h] : cases) {
        Window w;
        w.type("var_canvas_preset", QStringLiteral("720x720 方形"));
        w.type("var_w", QString::fromUtf8(typed_w));
        w.type("var_h", QString::fromUtf8(typed_h));
        FormActions(w.ctx).apply_canvas_size();
        // The form shows the corrected number, so what the user sees and what is stored agree.
        EXPECT_EQ(w.text("var_w"), QString::fromUtf8(shown_w)) << typed_w;
        EXPECT_EQ(w.text("var_h"), QString::fromUtf8(shown_h)) << typed_h;
        const StickerConfig stored = w.file_record();
        EXPECT_EQ(stored.canvas_w, QString::fromUtf8(shown_w).toLongLong());
        EXPECT_EQ(stored.canvas_h, QString::fromUtf8(shown_h).toLongLong());
        // The label is stored as shown, even though it names another size.
        EXPECT_EQ(stored.canvas_preset, QStringLiteral("720x720 方形"));
        EXPECT_EQ(w.refreshes, 1);
    }
}

TEST(ApplyCanvasSize, EmptyDropDownKeepsTheStoredLabel) {
    Window w;
    // Set in the record alone, after the form was filled, so it can survive just by not being
    // overwritten with the empty text of the drop-down.
    w.ctx.cfg.canvas_preset = QStringLiteral("1280x720 横屏");
    w.type("var_canvas_preset", QString());
    w.type("var_w", QStringLiteral("640"));
    FormActions(w.ctx).apply_canvas_size();
    EXPECT_EQ(w.file_record().canvas_preset, QStringLiteral("1280x720 横屏"));
    EXPECT_EQ(w.file_record().canvas_w, 640);
}

struct ToggleCase {
    const char* main;
    const char* bottom;
    bool warned;
};

TEST(ToggleGenerateParts, KeepsOneGroupOnWithAWarning) {
    const ToggleCase cases[] = {
        {"1", "0", false},  // 底部条 unticked while 主标题 is on
        {"0", "1", false},
        {"1", "1", false},
        {"0", "0", true},   // the last one unticked
    };
    for (const auto& c : cases) {
        Window w;
        w.type("var_draw_main", QString::fromUtf8(c.main));
        w.type("var_draw_bottom", QString::fromUtf8(c.bottom));
        QString main_while_shown;
        // Runs while the box is being shown and notes the state of the switch at that moment.
        // Checking after the action alone could not tell whether the switch was set before or
        // after the warning.
        w.ui.on_message = [&](const ShownMessage&) { main_while_shown = w.text("var_draw_main"); };
        FormActions(w.ctx)._on_toggle_generate_parts();
        const std::string label = std::string(c.main) + c.bottom;
        if (c.warned) {
            EXPECT_EQ(w.ui.messages, std::vector<ShownMessage>{NEED_ONE}) << label;
            EXPECT_EQ(main_while_shown, QStringLiteral("0")) << label;  // switched on only once dismissed
            // Asks for the flag rather than the text, so the test does not depend on how an on
            // switch is spelled.
            EXPECT_TRUE(w.ctx.form.flag(QStringLiteral("var_draw_main"))) << label;
        } else {
            EXPECT_TRUE(w.ui.messages.empty()) << label;
            EXPECT_EQ(w.text("var_draw_main"), QString::fromUtf8(c.main)) << label;
        }
        // With both switched off it is the main title that comes back on; the bottom strip stays
        // as the user left it.
        EXPECT_EQ(w.text("var_draw_bottom"), QString::fromUtf8(c.bottom)) << label;
        // The drag target is cleared and the preview refreshed once in each case, warned or not,
        // since the set of drawn elements may have changed.
        EXPECT_EQ(w.drag_clears, 1) << label;
        EXPECT_EQ(w.refreshes, 1) << label;
        EXPECT_FALSE(w.file_written()) << label;  // the flags reach the file at the next synchronisation
    }
}

}  // namespace
}  // namespace lt
