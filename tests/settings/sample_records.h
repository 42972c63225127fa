/*
 * Builds one settings record whose values differ from the defaults, for tests that must notice a
 * field being lost, reset or wrongly overwritten. The synchronisation tests use it as the record
 * to overwrite, as the source of the fields the form leaves alone, and as the start of a round
 * trip through the form. Its numbers must stay inside the ranges the form accepts, since the round
 * trip would otherwise clamp them and no longer give the same record back.
 */
#pragma once
// Records shared by the settings tests.

#include "common/sticker_config.h"

namespace lt {

// Every field away from its default, with texts outside ASCII.
inline StickerConfig every_field_changed() {
    StickerConfig c;
    c.txt_dir = QStringLiteral("/数据/标题");
    c.out_dir = QStringLiteral("/数据/输出");
    c.user_set_out = 1;
    c.preview_bg = QStringLiteral("/图片/背景.png");
    c.cfg_version = 200;
    c.canvas_w = 720;
    c.canvas_h = 1280;
    c.canvas_preset = QStringLiteral("720x1280 竖屏");
    c.gen_main = 0;
    c.gen_bottom = 0;
    c.left_tag = QStringLiteral("左");
    c.right_tag = QStringLiteral("右");
    c.seal_text = QStringLiteral("印");
    c.main_font = QStringLiteral("/字体/主.ttf");
    c.small_font = QStringLiteral("/字体/小.otf");
    c.main_size = 200;
    c.small_size = 40;
    c.main_color = QStringLiteral("#abc");
    c.main_color_alpha = 128;
    c.small_color = QStringLiteral("#123456");
    c.main_layout = QStringLiteral("横排");
    c.main_stroke = 5;
    c.main_stroke_color = QStringLiteral("#FF0000");
    c.bottom_stroke_on = 0;
    c.bottom_stroke = 7;
    c.bottom_stroke_color = QStringLiteral("#00FF00");
    c.bottom_stroke_alpha = 100;
    c.bottom_shadow = 0;
    c.bottom_shadow_alpha = 60;
    c.main_shadow = 0;
    c.main_shadow_alpha = 70;
    c.main_x_ratio = 0.1234;
    c.main_y_ratio = 0.1;
    // Has no finite decimal form, so it tests how a ratio survives being turned into text.
    c.bottom_center_x_ratio = 1.0 / 3.0;
    c.bottom_y_ratio = 0.9999;
    c.seal_w = 90;
    c.seal_h = 100;
    c.seal_radius = 20;
    c.make_variant_copies = 3;
    c.keep_base_png = 1;
    c.preview_box_w = 980;
    c.preview_box_h = 720;
    c.preview_original = 1;
    c.preview_geometry = QStringLiteral("800x600+20+30");
    c.auto_open_preview = 0;
    c.use_txt_filename_as_title = 0;
    c.main_auto_shrink = 1;
    c.preview_safe_area = 1;
    c.preview_bg_time = 2.25;
    c.main_columns = QStringLiteral("按空格");
    // Negative on purpose as a case: a spacing below zero must pass through unclamped.
    c.main_spacing = -12;
    c.seal_color = QStringLiteral("#1F4E8C");
    c.video_dir = QStringLiteral("/home/u/素材/原片");
    c.opening_seconds = 3.5;
    c.fade_seconds = 0.0;
    c.reencode_all = 1;
    return c;
}

}  // namespace lt
