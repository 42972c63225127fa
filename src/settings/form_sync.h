#pragma once
// Reading the form into the settings record.

#include "common/form_values.h"
#include "common/sticker_config.h"

namespace lt {

// Copies the form into the record field by field, parsing and clamping every number.
// Never writes user_set_out, cfg_version, bottom_stroke_on, the preview window's fields (box,
// 1:1, geometry, safe areas).
void sync_cfg_from_form(const FormValues& form, StickerConfig& cfg);

// The time of a video background's frame as the form holds it: unreadable text gives 0.5 s.
double background_frame_time(const FormValues& form);

}  // namespace lt
