#pragma once
// Which scroll bars the preview's box needs for a picture: none while the picture fits, and a
// bar only where it does not, each bar taking its width off the box's other side.

#include <QSize>

namespace lt {

struct ScrollBars {
    bool horizontal = false;
    bool vertical = false;
    QSize visible;  // the box less the bars shown
    friend bool operator==(const ScrollBars&, const ScrollBars&) = default;
};

// box: the area the preview keeps for the picture; picture: the displayed picture's size;
// bar: the thickness of a scroll bar.
ScrollBars scroll_bars_for(QSize box, QSize picture, int bar);

}  // namespace lt
