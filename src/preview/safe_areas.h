#pragma once
// Safe areas: the parts of a short-video frame that the large apps cover with their own
// interface. The preview can shade them so a title is placed clear of them; they are guides on
// the screen only and never part of an overlay.

#include "common/types.h"

#include <QRect>
#include <QString>

#include <array>
#include <vector>

namespace lt {

// Fractions of a 9:16 frame the apps cover. A canvas of another aspect ratio gets the same
// fractions of its own width and height.
// Top band, full width: the status bar and the app's tabs (关注 / 推荐 …).
inline constexpr double SAFE_TOP_HEIGHT = 0.09;
// Bottom band, full width: the caption, the music line and the account name.
inline constexpr double SAFE_BOTTOM_HEIGHT = 0.25;
// Column at the right edge: the like, comment, favourite and share buttons.
inline constexpr double SAFE_RIGHT_WIDTH = 0.16;
inline constexpr double SAFE_RIGHT_TOP = 0.40;
inline constexpr double SAFE_RIGHT_BOTTOM = 0.80;

enum class SafeBand { Top, Bottom, Right };

struct SafeBandArea {
    SafeBand band;
    QRect rect;  // in overlay pixels; edges at the fractions above, rounded to the nearest pixel
};

// The three bands of a canvas of w x h, in the order top, bottom, right.
std::array<SafeBandArea, 3> safe_band_areas(int w, int h);

// "顶部区（状态栏、标签）" and the like: the band as the preview names it.
QString safe_band_name(SafeBand band);

struct SafeAreaHit {
    QString element;  // "主标题" or "底部条"
    SafeBand band;
};

// Which element enters which band: the main title's ink and the bottom bar's box, each against
// every band it overlaps by at least one pixel.
std::vector<SafeAreaHit> safe_area_hits(const OverlayMeta& meta);

// The line the preview shows under its canvas for these hits; empty when there are none.
QString safe_area_notice(const std::vector<SafeAreaHit>& hits);

}  // namespace lt
