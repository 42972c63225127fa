// One refresh of the preview after a typed change (a colour, a size), as the window runs it
// once the typing pauses: check the font and background paths, read the selected title file,
// compose the whole overlay at 1080 x 1920 and at 2160 x 3840 (a typed value can move anything,
// so nothing of the last picture is kept), lay it over the dark fill or a kept photo, fit it
// into the 720 x 520 box and convert it for the screen.

#include "preview/load_check.h"
#include "preview/overlay_damage.h"
#include "preview/preview_renderer.h"
#include "preview/preview_transform.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/typed_value.h"
#include "support/batch_titles.h"
#include "support/scaled_form.h"
#include "titles/title_files.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

const QString& title_file() {
    static const QString path = lt::bench::make_titles(scratch().filePath(QStringLiteral("titles")), 1).front();
    return path;
}

// A photo of the canvas's size, written once per size.
QString photo(int w, int h) {
    const QString path = scratch().filePath(QStringLiteral("photo_%1x%2.jpg").arg(w).arg(h));
    if (QFileInfo::exists(path)) return path;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((x * 7) & 255, (y * 3) & 255, ((x + y) * 5) & 255);
    }
    if (!img.save(path, "JPEG", 90)) throw std::runtime_error("cannot write the photo");
    return path;
}

// args: scale (1: 1080 x 1920, 2: 2160 x 3840), background (0: the dark fill, 1: a photo).
void BM_LiveRefreshAfterTyping(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    lt::FormValues form = lt::bench::scaled_default_form(scale);
    const int w = 1080 * scale, h = 1920 * scale;
    if (state.range(1) != 0) form.set_text(QStringLiteral("var_bg"), photo(w, h));
    const lt::PreviewTransform t = lt::preview_transform_for(w, h, 720, 520, false);
    lt::PreviewRenderer renderer;
    lt::Overlay spent;
    // The colours and sizes a user types in turn; each one reads as a value.
    const QString colours[] = {QStringLiteral("#FFD700"), QStringLiteral("#FFFFFF"), QStringLiteral("#C0392B")};
    const QString sizes[] = {QString::number(160 * scale), QString::number(170 * scale), QString::number(150 * scale)};
    const auto refresh = [&] {
        (void)lt::background_problem(form.text(QStringLiteral("var_bg")));
        (void)lt::font_problem(form.text(QStringLiteral("var_main_font")));
        (void)lt::font_problem(form.text(QStringLiteral("var_small_font")));
        const lt::TitlePair titles = lt::read_title_txt(title_file());
        lt::Overlay overlay = lt::_compose_overlay(lt::compose_params_from_form(form), titles.main_title,
                                                   titles.sub_title, std::move(spent));
        const lt::OverlayDamage damage{lt::to_qrect(overlay.main_reach).united(lt::to_qrect(overlay.bottom_reach)), {}};
        const QImage shown = renderer.render(overlay.image, damage, form.text(QStringLiteral("var_bg")), t.disp_w, t.disp_h);
        spent = std::move(overlay);
        return shown;
    };
    refresh();
    int i = 0;
    for (auto _ : state) {
        ++i;
        const QString& colour = colours[i % 3];
        const QString& size = sizes[i % 3];
        if (!lt::typed_value_ready(QStringLiteral("var_main_color"), colour)) state.SkipWithError("colour not ready");
        form.set_text(QStringLiteral("var_main_color"), colour);
        form.set_text(QStringLiteral("var_main_size"), size);
        benchmark::DoNotOptimize(refresh().constBits());
    }
}
BENCHMARK(BM_LiveRefreshAfterTyping)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace
