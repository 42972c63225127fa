// One drag motion in the preview, as the window runs it: compose the overlay at the default
// settings (at 1080 x 1920 and at 2160 x 3840), lay it over a JPEG photo, fit the result into the
// 720 x 520 box with Lanczos or show it at 1:1, and convert it for the screen. The parts are
// measured alone too, together with the work a motion avoids: decoding the photo and resampling
// the whole picture.

#include "common/parse.h"
#include "preview/alpha_composite.h"
#include "preview/background_cache.h"
#include "preview/lanczos_resample.h"
#include "preview/overlay_damage.h"
#include "preview/preview_renderer.h"
#include "preview/preview_transform.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

const QString kMain = QStringLiteral("山河故人");
const QString kSub = QStringLiteral("一别经年 再回首");

// A photo-like picture: smooth colour fields with grain, so JPEG has real work to do.
const QString& photo_path() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage img(1080, 1920, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int grain = static_cast<int>(rng.bounded(24)) - 12;
                const int r = 90 + static_cast<int>(60 * std::sin(x * 0.004 + y * 0.002)) + grain;
                const int g = 110 + static_cast<int>(50 * std::cos(y * 0.003)) + grain;
                const int b = 140 + static_cast<int>(40 * std::sin((x + y) * 0.005)) + grain;
                row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
            }
        }
        const QString p = dir.filePath("photo.jpg");
        if (!img.save(p, "JPEG", 90)) throw std::runtime_error("cannot write the photo");
        return p;
    }();
    return path;
}

const lt::PreviewTransform kFit = lt::preview_transform_for(1080, 1920, 720, 520, false);

// The default form at 1080 x 1920 times scale, fonts and seal scaled alike.
lt::FormValues form_at(int scale) {
    lt::FormValues form = lt::default_form_values();
    form.set_text(QStringLiteral("var_w"), QString::number(1080 * scale));
    form.set_text(QStringLiteral("var_h"), QString::number(1920 * scale));
    form.set_text(QStringLiteral("var_main_size"), QString::number(160 * scale));
    form.set_text(QStringLiteral("var_small_size"), QString::number(36 * scale));
    form.set_text(QStringLiteral("var_seal_w"), QString::number(70 * scale));
    form.set_text(QStringLiteral("var_seal_h"), QString::number(88 * scale));
    return form;
}

// Each motion moves the main title a little, as a drag does.
void move_main(lt::FormValues& form, int i) {
    form.set_text(QStringLiteral("var_main_xr"), lt::fixed4(0.40 + (i % 20) * 0.01));
    form.set_text(QStringLiteral("var_main_yr"), lt::fixed4(0.30 + (i % 13) * 0.01));
}

// args: scale (1: 1080 x 1920, 2: 2160 x 3840), 1:1 mode (0: fitted into the 720 x 520 box).
void BM_DragMotion(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    lt::FormValues form = form_at(scale);
    const lt::PreviewTransform t = lt::preview_transform_for(1080 * scale, 1920 * scale, 720, 520, state.range(1) != 0);
    lt::PreviewRenderer renderer;
    std::optional<lt::ComposedOverlay> shown;
    lt::Overlay spent;
    // What the preview window does on each motion: compose, tell the renderer what moved, show.
    const auto motion = [&] {
        lt::ComposedOverlay now{lt::compose_params_from_form(form), {kMain, kSub}, {}, {}};
        lt::Overlay overlay = lt::_compose_overlay(now.params, kMain, kSub, std::move(spent));
        now.main_reach = overlay.main_reach;
        now.bottom_reach = overlay.bottom_reach;
        lt::OverlayDamage damage{lt::to_qrect(overlay.main_reach).united(lt::to_qrect(overlay.bottom_reach)), {}};
        if (shown) damage.changed = lt::moved_group_damage(*shown, now);
        const QImage picture = renderer.render(overlay.image, damage, photo_path(), t.disp_w, t.disp_h);
        shown = std::move(now);
        spent = std::move(overlay);
        return picture;
    };
    motion();
    int i = 0;
    for (auto _ : state) {
        move_main(form, ++i);
        benchmark::DoNotOptimize(motion().constBits());
    }
}
BENCHMARK(BM_DragMotion)->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMillisecond)
    ->Repetitions(7)->ReportAggregatesOnly(true);

void BM_ComposeOnly(benchmark::State& state) {
    lt::FormValues form = lt::default_form_values();
    int i = 0;
    for (auto _ : state) {
        move_main(form, ++i);
        benchmark::DoNotOptimize(lt::_compose_overlay(form, kMain, kSub).image.data());
    }
}
BENCHMARK(BM_ComposeOnly)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Everything after composition: composite, fit and convert, with the kept background.
void BM_ShowComposedOverlay(benchmark::State& state) {
    lt::FormValues form = lt::default_form_values();
    std::vector<lt::Image> overlays;
    for (int i = 0; i < 8; ++i) {
        move_main(form, i);
        overlays.push_back(lt::_compose_overlay(form, kMain, kSub).image);
    }
    lt::PreviewRenderer renderer;
    int i = 0;
    for (auto _ : state) {
        const QImage shown = renderer.render(overlays[++i % overlays.size()], photo_path(), kFit.disp_w, kFit.disp_h);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_ShowComposedOverlay)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// What every motion would cost without the kept background: decode and stretch the photo.
void BM_DecodeAndStretchPhoto(benchmark::State& state) {
    for (auto _ : state) {
        lt::BackgroundCache fresh;
        benchmark::DoNotOptimize(fresh.background(photo_path(), 1080, 1920)->data());
    }
}
BENCHMARK(BM_DecodeAndStretchPhoto)->Unit(benchmark::kMillisecond);

// Composite and fit of the whole picture, without keeping anything.
void BM_FullCompositeAndFit(benchmark::State& state) {
    lt::BackgroundCache backgrounds;
    const auto bg = backgrounds.background(photo_path(), 1080, 1920);
    const lt::Image overlay = lt::_compose_overlay(lt::default_form_values(), kMain, kSub).image;
    lt::LanczosResampler fit(1080, 1920, kFit.disp_w, kFit.disp_h);
    for (auto _ : state) {
        lt::Image composite = *bg;
        lt::alpha_composite(composite, overlay);
        benchmark::DoNotOptimize(lt::to_display_rgb(fit.resample(composite)).constBits());
    }
}
BENCHMARK(BM_FullCompositeAndFit)->Unit(benchmark::kMillisecond);

}  // namespace
