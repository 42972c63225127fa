#pragma once
// The form's values as the main window starts them from the settings record.

#include "common/form_values.h"
#include "common/sticker_config.h"

#include <QStringList>

namespace lt {

// Labels of the canvas-size drop-down, in order; each starts with "{w}x{h}".
const QStringList& CANVAS_PRESETS();
// Box sizes offered by the preview window: four landscape, three portrait.
const QStringList& PREVIEW_SIZES();

// Fills every form value from the record: texts unchanged, whole numbers as decimal text,
// reals in shortest form with a decimal point, flags as 1/0; an empty preset or layout shows
// the first preset and "竖排".
void form_from_cfg(const StickerConfig& cfg, FormValues& form);

// The form as a fresh start with a default record sets it.
FormValues default_form_values();

}  // namespace lt
