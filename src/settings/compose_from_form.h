#pragma once
// The form's values as composition parameters: each field read as its row of the field table
// says, so an overlay and a freshly synchronised record always agree.

#include "common/form_values.h"
#include "render/compose.h"

#include <QString>

namespace lt {

ComposeParams compose_params_from_form(const FormValues& form);

// Reads the form afresh and composes. Throws RenderError.
Overlay _compose_overlay(const FormValues& form, const QString& main_title, const QString& sub_title = {});

}  // namespace lt
