// The main window's finished clips: the video row's controls, and the clip writer its runs use
// while a video folder is set.
#include "app/app_window.h"

#include "app/guarded.h"
#include "app/undo_binding.h"
#include "titles/batch_run.h"
#include "titles/video_folder.h"
#include "video/clip_burn.h"

#include <QCheckBox>
#include <QPushButton>

namespace lt {

void App::wire_clips() {
    clip_burner_ = std::make_unique<ClipBurner>();
    batch_->set_clip_maker(clip_burner_.get());

    // Choosing or emptying the folder is one step of the history, as the background's is.
    on_click(form_.btn_pick_video_dir, as_step(StepWrite::None, [this] { pick_video_folder(ctx_); }));
    on_click(form_.btn_clear_video_dir, as_step(StepWrite::None, [this] { clear_video_folder(ctx_); }));
    connect(form_.chk_reencode_all, &QCheckBox::clicked, this, guarded(after_stored(StepWrite::None, [] {})));
}

}  // namespace lt
