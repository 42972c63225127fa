// A 48-megapixel phone photo (8000 x 6000 JPEG) behind the preview: the first display, which
// decodes and stretches it to the 1080 x 1920 canvas, and a drag motion once it is kept.

#include "common/parse.h"
#include "preview/background_cache.h"
#include "preview/preview_renderer.h"
#include "preview/preview_transform.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>

namespace {

const QString kMain = QStringLiteral("山河故人");
const QString kSub = QStringLiteral("一别经年 再回首");

// The photo is written on the first call and later calls return the same path. The static
// directory keeps the file until the process exits, when QTemporaryDir removes it.
const QString& big_photo_path() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage img(8000, 6000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                // Repeatable grain from -12 to 11, so the JPEG has detail to decode. At x = 1, y =
                // 0: 7919 >> 3 is 989, 989 % 24 is 5, grain is -7. The largest sum, about 692
                // million, still fits an int.
                const int grain = ((x * 7919 + y * 104729) >> 3) % 24 - 12;
                row[x] = qRgb(std::clamp(90 + (x / 40) % 60 + grain, 0, 255), std::clamp(110 + (y / 50) % 50 + grain, 0, 255),
                              std::clamp(140 + ((x + y) / 70) % 40 + grain, 0, 255));
            }
        }
        const QString p = dir.filePath("phone.jpg");
        if (!img.save(p, "JPEG", 90)) throw std::runtime_error("cannot write the photo");
        return p;
    }();
    return path;
}

const lt::PreviewTransform kFit = lt::preview_transform_for(1080, 1920, 720, 520, false);

void BM_FirstDisplayOfBigPhoto(benchmark::State& state) {
    const lt::Image overlay = lt::_compose_overlay(lt::default_form_values(), kMain, kSub).image;
    // Writes the photo before the loop; otherwise the first iteration would also time the drawing
    // and JPEG encoding.
    big_photo_path();
    for (auto _ : state) {
        // A new renderer each time, since a reused one could already hold the decoded background.
        lt::PreviewRenderer fresh;
        benchmark::DoNotOptimize(fresh.render(overlay, big_photo_path(), kFit.disp_w, kFit.disp_h).constBits());
    }
}
BENCHMARK(BM_FirstDisplayOfBigPhoto)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_DragMotionOverBigPhoto(benchmark::State& state) {
    lt::FormValues form = lt::default_form_values();
    lt::PreviewRenderer renderer;
    // An untimed first render takes the decode and stretch, so the loop measures motions only.
    renderer.render(lt::_compose_overlay(form, kMain, kSub).image, big_photo_path(), kFit.disp_w, kFit.disp_h);
    int i = 0;
    for (auto _ : state) {
        ++i;
        // x cycles through 0.40 to 0.59 and y through 0.30 to 0.42. As 20 and 13 share no factor,
        // a position recurs only after 260 motions.
        form.set_text(QStringLiteral("var_main_xr"), lt::fixed4(0.40 + (i % 20) * 0.01));
        form.set_text(QStringLiteral("var_main_yr"), lt::fixed4(0.30 + (i % 13) * 0.01));
        // Composition is timed here, unlike in the first-display benchmark, because each motion
        // needs a new overlay.
        const lt::Overlay overlay = lt::_compose_overlay(form, kMain, kSub);
        benchmark::DoNotOptimize(renderer.render(overlay.image, big_photo_path(), kFit.disp_w, kFit.disp_h).constBits());
    }
}
BENCHMARK(BM_DragMotionOverBigPhoto)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
