#pragma once
// A straightforward composition kept as the yardstick for the fast one: every element is drawn
// through layers of the whole canvas, the shadow blurred over the whole canvas, as the drawing
// model describes it. The fast path must give the same pixels and the same metadata.

#include "render/compose.h"

namespace lt::reference {

Overlay compose_full_canvas(const ComposeParams& params, const QString& main_title, const QString& sub_title = {});

}  // namespace lt::reference
