#pragma once
// What a named style holds: the look of the titles (fonts, sizes, colours, strokes, shadows,
// positions, the seal, the tags, layout, canvas, the element toggles, the title-from-file-name
// flag), not the work (folders and paths), the preview window's own settings, the per-run copy
// options or the file's version.

#include "common/form_values.h"
#include "common/sticker_config.h"

#include <QString>

#include <string_view>

namespace lt {

// Whether the settings field with this key belongs to a style.
bool is_style_field(std::string_view key);

// Whether the form value with this name shows a style field; the others (folders, background,
// copies, automatic preview) are left alone when a style is chosen.
bool is_style_form_value(const QString& name);

// Copies every style field of style into target; the other fields of target stay.
void copy_style_fields(const StickerConfig& style, StickerConfig& target);

// Puts the style's fields into the form as the window shows a record at start-up; the form
// values that show no style field keep their texts.
void put_style_into_form(const StickerConfig& style, FormValues& form);

}  // namespace lt
