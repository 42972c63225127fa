#include "preview/scroll_bars.h"

#include <algorithm>

namespace lt {

ScrollBars scroll_bars_for(QSize box, QSize picture, int bar) {
    ScrollBars bars;
    bars.horizontal = picture.width() > box.width();
    bars.vertical = picture.height() > box.height();
    // One bar narrows the other side, which may then need its own.
    if (bars.horizontal && !bars.vertical) bars.vertical = picture.height() > box.height() - bar;
    if (bars.vertical && !bars.horizontal) bars.horizontal = picture.width() > box.width() - bar;
    bars.visible = QSize(std::max(0, box.width() - (bars.vertical ? bar : 0)),
                         std::max(0, box.height() - (bars.horizontal ? bar : 0)));
    return bars;
}

}  // namespace lt
