#include "settings/cfg_fields.h"

namespace lt {

const std::array<CfgField, CFG_FIELD_COUNT>& cfg_fields() {
    using C = StickerConfig;
    static const std::array<CfgField, CFG_FIELD_COUNT> fields = {{
        {"txt_dir", &C::txt_dir},
        {"out_dir", &C::out_dir},
        {"user_set_out", &C::user_set_out},
        {"preview_bg", &C::preview_bg},
        {"cfg_version", &C::cfg_version},
        {"canvas_w", &C::canvas_w},
        {"canvas_h", &C::canvas_h},
        {"canvas_preset", &C::canvas_preset},
        {"gen_main", &C::gen_main},
        {"gen_bottom", &C::gen_bottom},
        {"left_tag", &C::left_tag},
        {"right_tag", &C::right_tag},
        {"seal_text", &C::seal_text},
        {"main_font", &C::main_font},
        {"small_font", &C::small_font},
        {"main_size", &C::main_size},
        {"small_size", &C::small_size},
        {"main_color", &C::main_color},
        {"main_color_alpha", &C::main_color_alpha},
        {"small_color", &C::small_color},
        {"main_layout", &C::main_layout},
        {"main_stroke", &C::main_stroke},
        {"main_stroke_color", &C::main_stroke_color},
        {"bottom_stroke_on", &C::bottom_stroke_on},
        {"bottom_stroke", &C::bottom_stroke},
        {"bottom_stroke_color", &C::bottom_stroke_color},
        {"bottom_stroke_alpha", &C::bottom_stroke_alpha},
        {"bottom_shadow", &C::bottom_shadow},
        {"bottom_shadow_alpha", &C::bottom_shadow_alpha},
        {"main_shadow", &C::main_shadow},
        {"main_shadow_alpha", &C::main_shadow_alpha},
        {"main_x_ratio", &C::main_x_ratio},
        {"main_y_ratio", &C::main_y_ratio},
        {"bottom_center_x_ratio", &C::bottom_center_x_ratio},
        {"bottom_y_ratio", &C::bottom_y_ratio},
        {"seal_w", &C::seal_w},
        {"seal_h", &C::seal_h},
        {"seal_radius", &C::seal_radius},
        {"make_variant_copies", &C::make_variant_copies},
        {"keep_base_png", &C::keep_base_png},
        {"preview_box_w", &C::preview_box_w},
        {"preview_box_h", &C::preview_box_h},
        {"preview_original", &C::preview_original},
        {"preview_geometry", &C::preview_geometry},
        {"auto_open_preview", &C::auto_open_preview},
        {"use_txt_filename_as_title", &C::use_txt_filename_as_title},
        {"main_auto_shrink", &C::main_auto_shrink},
        {"preview_safe_area", &C::preview_safe_area},
        {"preview_bg_time", &C::preview_bg_time},
    }};
    return fields;
}

const std::unordered_set<std::string_view>& cfg_field_keys() {
    static const std::unordered_set<std::string_view> keys = [] {
        std::unordered_set<std::string_view> k;
        for (const CfgField& f : cfg_fields()) k.insert(f.key);
        return k;
    }();
    return keys;
}

}  // namespace lt
