#pragma once
// The settings record: every setting that survives from one run to the next. Members are in
// record order, which is also the order of the members in the settings file. New fields go at
// the end so stored files keep their meaning.

#include <QString>

#include <cstdint>

namespace lt {

struct StickerConfig {
    QString txt_dir;
    QString out_dir;
    std::int64_t user_set_out = 0;
    QString preview_bg;
    std::int64_t cfg_version = 164;
    std::int64_t canvas_w = 1080;
    std::int64_t canvas_h = 1920;
    QString canvas_preset = QStringLiteral("1080x1920 竖屏");
    std::int64_t gen_main = 1;
    std::int64_t gen_bottom = 1;
    QString left_tag = QStringLiteral("国风");
    QString right_tag = QStringLiteral("首秒");
    QString seal_text = QStringLiteral("拾光");
    QString main_font;
    QString small_font;
    std::int64_t main_size = 160;
    std::int64_t small_size = 36;
    QString main_color = QStringLiteral("#FFFFFF");
    std::int64_t main_color_alpha = 255;
    QString small_color = QStringLiteral("#FFFFFF");
    QString main_layout = QStringLiteral("竖排");
    std::int64_t main_stroke = 2;
    QString main_stroke_color = QStringLiteral("#000000");
    std::int64_t bottom_stroke_on = 1;
    std::int64_t bottom_stroke = 2;
    QString bottom_stroke_color = QStringLiteral("#000000");
    std::int64_t bottom_stroke_alpha = 255;
    std::int64_t bottom_shadow = 1;
    std::int64_t bottom_shadow_alpha = 120;
    std::int64_t main_shadow = 1;
    std::int64_t main_shadow_alpha = 140;
    double main_x_ratio = 0.5;
    double main_y_ratio = 0.35;
    double bottom_center_x_ratio = 0.5;
    double bottom_y_ratio = 0.6;
    std::int64_t seal_w = 70;
    std::int64_t seal_h = 88;
    std::int64_t seal_radius = 14;
    std::int64_t make_variant_copies = 0;
    std::int64_t keep_base_png = 0;
    std::int64_t preview_box_w = 720;
    std::int64_t preview_box_h = 520;
    std::int64_t preview_original = 0;
    QString preview_geometry;
    std::int64_t auto_open_preview = 1;
    std::int64_t use_txt_filename_as_title = 1;
    // Shrink a main title that does not fit ("主标题自动缩小"); a new creator's settings, made
    // without a file, start with it on (load_cfg_with).
    std::int64_t main_auto_shrink = 0;
    std::int64_t preview_safe_area = 0;
    double preview_bg_time = 0.5;  // seconds into a video background ("背景帧时间(秒)")
    QString main_columns = QStringLiteral("自动");  // a vertical main title in columns ("竖排分列")
    std::int64_t main_spacing = 0;            // pixels between the main title's characters ("主标题字距")
    QString seal_color = QStringLiteral("#DC2323");  // the seal's fill ("印章颜色")
    QString video_dir;              // clips to burn the titles into ("视频文件夹"); empty: PNGs only
    double opening_seconds = 2.0;   // the title held whole over a clip's opening ("片头时长(秒)")
    double fade_seconds = 0.4;      // then faded out over ("淡出(秒)"); 0 cuts
    std::int64_t reencode_all = 0;  // every clip re-encoded whole ("整段重编码")

    friend bool operator==(const StickerConfig&, const StickerConfig&) = default;
};

}  // namespace lt
