#pragma once
// A title burned into its clip: the overlay over the first frames, the rest of the clip copied
// where the clip allows (else re-encoded whole), written under a temporary name and renamed, so
// the final name only ever holds a whole clip.

#include "render/image.h"
#include "video/burn_control.h"
#include "video/splice_plan.h"

#include <QString>
#include <QStringList>

namespace lt {

struct BurnRequest {
    QString source;
    QString dest;
    Image overlay;  // the composed title, straight RGBA at the canvas size
    OpeningTiming timing;
    bool reencode_all = false;
};

struct BurnReport {
    bool smart = false;
    QString summary;   // "重编码开头 4.0 秒（120 帧），其余 16.0 秒原样复制" or "…，整段重编码"
    QStringList hints; // worth telling: a fitted overlay, a splice redone whole
};

// Throws ClipError with the reason, or ClipStopped; the temporary file is removed then and the
// final name is left as it was.
BurnReport burn_clip(const BurnRequest& request, const BurnControl& control);

// The batch run's clips written by burn_clip.
class ClipBurner : public ClipMaker {
public:
    ClipDone make(const ClipJob& job) override;
};

}  // namespace lt
