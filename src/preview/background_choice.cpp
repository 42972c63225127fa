/*
 * Falls through two form fields, the chosen background and then the video folder, each trimmed
 * first so that a field of blanks counts as unset.
 */
#include "preview/background_choice.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"
#include "titles/clip_pairing.h"
#include "titles/title_files.h"

namespace lt {

QString preview_background_for(const FormValues& form, const TitleEntry& entry) {
    const QString chosen = trim_ws(form.text(form_name(&StickerConfig::preview_bg)));
    if (!chosen.isEmpty()) return chosen;
    const QString video_folder = trim_ws(form.text(form_name(&StickerConfig::video_dir)));
    if (video_folder.isEmpty()) return {};
    const QString clip = pair_clip(entry, video_folder).clip;
    // No paired clip must come back as an empty path, since empty selects the fill.
    return clip.isEmpty() ? QString() : literal_path(clip);
}

}  // namespace lt
