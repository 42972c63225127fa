#pragma once
// The default form with the canvas, the fonts and the seal scaled alike: scale 2 is the default
// overlay at 2160 x 3840.

#include "common/form_values.h"
#include "settings/form_init.h"

namespace lt::bench {

inline FormValues scaled_default_form(int scale) {
    FormValues form = default_form_values();
    form.set_text("var_w", QString::number(1080 * scale));
    form.set_text("var_h", QString::number(1920 * scale));
    form.set_text("var_main_size", QString::number(160 * scale));
    form.set_text("var_small_size", QString::number(36 * scale));
    form.set_text("var_seal_w", QString::number(70 * scale));
    form.set_text("var_seal_h", QString::number(88 * scale));
    return form;
}

}  // namespace lt::bench
