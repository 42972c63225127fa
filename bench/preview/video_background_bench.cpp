// A 1080 x 1920 H.264 phone clip behind the preview: the first display of its frame at half a
// second (probe, seek, decode forward from the key frame, convert, fit), the same for a clip
// stored on its side with a display matrix, and a drag motion once the frame is kept.
// The clips are written at start-up through libx264, with grain so that the decoder works as on
// filmed material, and a key frame every second as phones write them.

#include "common/parse.h"
#include "preview/preview_renderer.h"
#include "preview/preview_transform.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"

#include "support/test_clips.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

const QString kMain = QStringLiteral("山河故人");
const QString kSub = QStringLiteral("一别经年 再回首");

QString clip_path(bool rotated) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(rotated ? "rotated.mov" : "portrait.mp4");
    if (!QFile::exists(path)) {
        lt::test::ClipShape shape;
        shape.width = 1080;
        shape.height = 1920;
        shape.fps = 30;
        shape.frames = 45;
        shape.key_interval = 30;
        shape.grain = true;
        shape.stored_rotated = rotated;
        if (const QString e = lt::test::write_test_clip(path, shape); !e.isEmpty()) throw std::runtime_error(e.toStdString());
    }
    return path;
}

const lt::PreviewTransform kFit = lt::preview_transform_for(1080, 1920, 720, 520, false);

void BM_FirstDisplayOfVideoFrame(benchmark::State& state) {
    const bool rotated = state.range(0) != 0;
    const lt::Image overlay = lt::_compose_overlay(lt::compose_params_from_form(lt::default_form_values()), kMain, kSub).image;
    const QString path = clip_path(rotated);
    for (auto _ : state) {
        lt::PreviewRenderer fresh;
        fresh.backgrounds().set_video_time(0.5);
        benchmark::DoNotOptimize(fresh.render(overlay, path, kFit.disp_w, kFit.disp_h).constBits());
    }
    state.SetLabel(rotated ? "stored on its side" : "stored upright");
}
BENCHMARK(BM_FirstDisplayOfVideoFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_DragMotionOverVideoFrame(benchmark::State& state) {
    lt::FormValues form = lt::default_form_values();
    lt::PreviewRenderer renderer;
    renderer.backgrounds().set_video_time(0.5);
    const QString path = clip_path(false);
    renderer.render(lt::_compose_overlay(lt::compose_params_from_form(form), kMain, kSub).image, path, kFit.disp_w, kFit.disp_h);
    int i = 0;
    for (auto _ : state) {
        ++i;
        form.set_text(QStringLiteral("var_main_xr"), lt::fixed4(0.40 + (i % 20) * 0.01));
        form.set_text(QStringLiteral("var_main_yr"), lt::fixed4(0.30 + (i % 13) * 0.01));
        const lt::Overlay overlay = lt::_compose_overlay(lt::compose_params_from_form(form), kMain, kSub);
        benchmark::DoNotOptimize(renderer.render(overlay.image, path, kFit.disp_w, kFit.disp_h).constBits());
    }
}
BENCHMARK(BM_DragMotionOverVideoFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
