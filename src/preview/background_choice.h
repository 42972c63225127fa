#pragma once
// Which picture lies behind a title in the preview: the chosen 预览背景 first; without one, and
// with a video folder set, the title's own clip, the one a run burns it into, so the title is
// placed over the picture it will cover; else none (the dark fill).

#include "common/form_values.h"
#include "titles/title_entries.h"

#include <QString>

namespace lt {

// The background path for the entry, trimmed; empty for the fill.
QString preview_background_for(const FormValues& form, const TitleEntry& entry);

}  // namespace lt
