/*
 * Checks that a form store passes writes to its subscribers as name and text, and that filling it
 * from a settings record yields the exact strings expected in each field.
 */
#include "common/form_values.h"
#include "settings/form_init.h"

#include <gtest/gtest.h>

using namespace lt;

TEST(FormValues, ListenersHearEveryWrite) {
    FormValues f;
    QStringList heard;
    const int id = f.subscribe([&](const QString& n, const QString& v) { heard << n + "=" + v; });
    f.set_text("var_w", "720");
    f.set_flag("var_draw_main", false);
    f.unsubscribe(id);
    f.set_text("var_w", "1");
    // A false flag reaches the listener as "0", and the write of "1" made after unsubscribe must
    // be missing here.
    EXPECT_EQ(heard, (QStringList{"var_w=720", "var_draw_main=0"}));
    EXPECT_FALSE(f.flag("var_draw_main"));
}

TEST(FormInit, DefaultsShowTheDefaultRecord) {
    const FormValues f = default_form_values();
    EXPECT_EQ(f.text("var_main_yr"), "0.35");
    EXPECT_EQ(f.text("var_main_xr"), "0.5");
    EXPECT_EQ(f.text("var_w"), "1080");
    EXPECT_EQ(f.text("var_canvas_preset"), QString::fromUtf8("1080x1920 竖屏"));
    EXPECT_TRUE(f.flag("var_draw_main"));
    EXPECT_TRUE(f.flag("var_use_txt_name"));
}

TEST(FormInit, EmptyPresetAndLayoutFallBackAndRealsShowAPoint) {
    StickerConfig c;
    c.canvas_preset = "";
    c.main_layout = "";
    // A whole-number ratio has to read "1.0", not "1", while the empty strings above give way to
    // default names.
    c.bottom_y_ratio = 1;
    FormValues f;
    form_from_cfg(c, f);
    EXPECT_EQ(f.text("var_canvas_preset"), QString::fromUtf8("1080x1920 竖屏"));
    EXPECT_EQ(f.text("var_main_layout"), QString::fromUtf8("竖排"));
    EXPECT_EQ(f.text("var_bottom_yr"), "1.0");
}
