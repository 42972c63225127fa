// Placeholder composition (transparent canvas of the form's size) until the drawing lands.
#include "render/compose.h"

#include "common/parse.h"

namespace lt {

ComposeParams compose_params_from_form(const FormValues& form) {
    ComposeParams p;
    p.w = int_in(form.text("var_w"), 1080, 200, 4000);
    p.h = int_in(form.text("var_h"), 1920, 200, 8000);
    return p;
}

Overlay _compose_overlay(const ComposeParams& p, const QString&, const QString&) {
    Overlay o{Image(p.w, p.h), {}};
    o.meta.canvas_w = p.w;
    o.meta.canvas_h = p.h;
    return o;
}

Overlay _compose_overlay(const FormValues& form, const QString& main_title, const QString& sub_title) {
    return _compose_overlay(compose_params_from_form(form), main_title, sub_title);
}

}  // namespace lt
