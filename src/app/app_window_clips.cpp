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
    auto step = [this](auto fn) {
        return guarded([this, fn] {
            undo_->before_change();
            fn();
            undo_->after_change(StepWrite::None);
        });
    };
    connect(form_.btn_pick_video_dir, &QPushButton::clicked, this, step([this] { pick_video_folder(ctx_); }));
    connect(form_.btn_clear_video_dir, &QPushButton::clicked, this, step([this] { clear_video_folder(ctx_); }));
    // The check button has stored the user's choice before this runs.
    connect(form_.chk_reencode_all, &QCheckBox::clicked, this, guarded([this] { undo_->after_change(StepWrite::None); }));
}

}  // namespace lt
