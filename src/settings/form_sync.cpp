/*
 * Copies the form into the settings record, walking the field table and passing over rows that are
 * not synced. The member's type and the row's kind choose the reading: numbers go through the
 * clamping readers, paths and choices are trimmed, other texts are stored as typed.
 */
#include "settings/form_sync.h"

#include "common/parse.h"
#include "settings/form_fields.h"

namespace lt {

void sync_cfg_from_form(const FormValues& form, StickerConfig& c) {
    for (const CfgField& f : cfg_fields()) {
        if (!f.synced()) continue;
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(c.*member)>;
                if constexpr (std::is_same_v<V, QString>) {
                    const QString text = form.text(form_name(f));
                    switch (f.kind) {
                    case FieldKind::Path: c.*member = trim_ws(text); break;
                    // A drop-down left empty keeps what the record holds.
                    case FieldKind::Choice:
                        if (const QString t = trim_ws(text); !t.isEmpty()) c.*member = t;
                        break;
                    default: c.*member = text; break;
                    }
                } else if constexpr (std::is_same_v<V, double>) {
                    c.*member = form_real(form, member);
                } else {
                    // Flags and numbers share the whole-number type, so the row's kind tells them
                    // apart.
                    c.*member = f.kind == FieldKind::Flag ? (form_flag(form, member) ? 1 : 0) : form_whole(form, member);
                }
            },
            f.member);
    }
}

// Reads the form directly, so no synchronisation is needed first; the result is clamped to the
// row's range.
double background_frame_time(const FormValues& form) { return form_real(form, &StickerConfig::preview_bg_time); }

}  // namespace lt
