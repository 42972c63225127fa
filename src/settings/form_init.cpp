/*
 * Fills the form from a settings record and supplies the preview box sizes. Filling walks the
 * field table and writes each row that has a form name as text, formatted by the member's type
 * and, for whole numbers, by whether the row is a flag. The default form takes the same path with
 * a fresh record.
 */
#include "settings/form_init.h"

#include "common/parse.h"
#include "settings/form_fields.h"

namespace lt {

// The portrait boxes are exactly 9:16, for example 324 = 9 × 36 and 576 = 16 × 36.
const QStringList& PREVIEW_SIZES() {
    // Landscape boxes, then portrait ones, in which a 9:16 canvas fills the box.
    static const QStringList sizes = {QStringLiteral("560x400"), QStringLiteral("720x520"),
                                      QStringLiteral("820x620"), QStringLiteral("980x720"),
                                      QStringLiteral("324x576"), QStringLiteral("405x720"),
                                      QStringLiteral("540x960")};
    return sizes;
}

void form_from_cfg(const StickerConfig& c, FormValues& form) {
    for (const CfgField& f : cfg_fields()) {
        if (!f.form) continue;
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(c.*member)>;
                QString shown;
                if constexpr (std::is_same_v<V, QString>) {
                    shown = c.*member;
                    // front() needs at least one item, so a row's list of choices must not be
                    // empty.
                    if (shown.isEmpty() && f.choices) shown = f.choices().front();
                } else if constexpr (std::is_same_v<V, double>) {
                    shown = shortest_real_text(c.*member);
                } else if (f.kind == FieldKind::Flag) {
                    // Any nonzero value shows as 1, so a record holding 2 becomes 1 once the form
                    // is read back.
                    shown = c.*member != 0 ? QStringLiteral("1") : QStringLiteral("0");
                } else {
                    shown = QString::number(c.*member);
                }
                form.set_text(form_name(f), shown);
            },
            f.member);
    }
}

FormValues default_form_values() {
    FormValues f;
    form_from_cfg(StickerConfig{}, f);
    return f;
}

}  // namespace lt
