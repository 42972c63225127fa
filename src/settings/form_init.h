#pragma once
// The form's values as the main window starts them from the settings record.

#include "common/form_values.h"
#include "common/sticker_config.h"
#include "settings/cfg_fields.h"

#include <QStringList>

namespace lt {

// Box sizes offered by the preview window: four landscape, three portrait.
const QStringList& PREVIEW_SIZES();

// Fills every form value from the record: texts unchanged, whole numbers as decimal text,
// reals in shortest form with a decimal point, flags as 1/0; an empty drop-down text shows the
// drop-down's first item.
void form_from_cfg(const StickerConfig& cfg, FormValues& form);

// The form as a fresh start with a default record sets it.
FormValues default_form_values();

}  // namespace lt
