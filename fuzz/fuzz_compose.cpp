// Composition of fuzzed titles under fuzzed form values on a small canvas: every value a user
// can type reaches the drawing code through the form's lenient readers.
#include "common/form_values.h"
#include "render/compose.h"
#include "settings/cfg_fields.h"
#include "settings/compose_from_form.h"
#include "render/vertical_text.h"
#include "render/png_writer.h"
#include "render/render_error.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

QString text_from(FuzzedDataProvider& in, std::size_t max_len) {
    const std::string s = in.ConsumeRandomLengthString(max_len);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Mostly numbers in and around the field's range, sometimes any text.
QString number_from(FuzzedDataProvider& in, int lo, int hi) {
    if (in.ConsumeIntegralInRange(0, 7) == 0) return text_from(in, 12);
    return QString::number(in.ConsumeIntegralInRange(lo - 5, hi + 5));
}

bool holds(const lt::PixelRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

QString ratio_from(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 7) == 0) return text_from(in, 12);
    return QString::number(in.ConsumeFloatingPointInRange(-0.2, 1.2), 'f', 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    lt::FormValues form;
    form.set_text(QStringLiteral("var_w"), QString::number(in.ConsumeIntegralInRange(200, 240)));
    form.set_text(QStringLiteral("var_h"), QString::number(in.ConsumeIntegralInRange(200, 260)));
    form.set_flag(QStringLiteral("var_draw_main"), in.ConsumeBool());
    form.set_flag(QStringLiteral("var_draw_bottom"), in.ConsumeBool());
    form.set_flag(QStringLiteral("var_main_shadow"), in.ConsumeBool());
    form.set_flag(QStringLiteral("var_bottom_shadow"), in.ConsumeBool());
    form.set_text(QStringLiteral("var_main_layout"), in.ConsumeBool() ? QStringLiteral("横排") : QStringLiteral("竖排"));
    form.set_flag(QStringLiteral("var_main_auto_shrink"), in.ConsumeBool());
    const bool horizontal = form.text(QStringLiteral("var_main_layout")) == QStringLiteral("横排");
    form.set_text(lt::form_name(&lt::StickerConfig::main_columns), lt::MAIN_COLUMN_MODES().at(in.ConsumeIntegralInRange(0, 2)));
    form.set_text(QStringLiteral("var_main_size"), number_from(in, 20, 120));
    form.set_text(QStringLiteral("var_small_size"), number_from(in, 10, 60));
    form.set_text(QStringLiteral("var_main_stroke"), number_from(in, 0, 10));
    form.set_text(QStringLiteral("var_bottom_stroke"), number_from(in, 0, 10));
    form.set_text(QStringLiteral("var_main_color_alpha"), number_from(in, 0, 255));
    form.set_text(QStringLiteral("var_bottom_stroke_alpha"), number_from(in, 0, 255));
    form.set_text(QStringLiteral("var_main_shadow_alpha"), number_from(in, 0, 255));
    form.set_text(QStringLiteral("var_bottom_shadow_alpha"), number_from(in, 0, 255));
    form.set_text(QStringLiteral("var_seal_w"), number_from(in, 20, 300));
    form.set_text(QStringLiteral("var_seal_h"), number_from(in, 20, 400));
    form.set_text(QStringLiteral("var_seal_r"), number_from(in, 0, 80));
    form.set_text(QStringLiteral("var_main_xr"), ratio_from(in));
    form.set_text(QStringLiteral("var_main_yr"), ratio_from(in));
    form.set_text(QStringLiteral("var_bottom_xr"), ratio_from(in));
    form.set_text(QStringLiteral("var_bottom_yr"), ratio_from(in));
    form.set_text(QStringLiteral("var_main_color"), text_from(in, 8));
    form.set_text(QStringLiteral("var_main_stroke_color"), text_from(in, 8));
    form.set_text(QStringLiteral("var_small_color"), text_from(in, 8));
    form.set_text(QStringLiteral("var_bottom_stroke_color"), text_from(in, 8));
    form.set_text(QStringLiteral("var_left"), text_from(in, 8));
    form.set_text(QStringLiteral("var_right"), text_from(in, 8));
    form.set_text(QStringLiteral("var_seal"), text_from(in, 6));
    const QString sub = text_from(in, 24);
    const QString main = QString::fromUtf8(in.ConsumeRemainingBytesAsString().substr(0, 48).c_str());

    try {
        const lt::Overlay o = lt::_compose_overlay(form, main, sub);
        check(o.image.width() >= 200 && o.image.width() <= 240);
        check(o.image.height() >= 200 && o.image.height() <= 260);
        check(o.meta.canvas_w == o.image.width() && o.meta.canvas_h == o.image.height());
        // Columns break the title, never lose or repeat a character of it.
        if (!horizontal && o.meta.main_box) check(o.main_columns.join(QString()) == lt::to_vertical(main).remove(u'\n'));
        // Every pixel outside the two reaches is transparent: canvas reuse clears only them, and
        // the encoder does not even read the rows outside them.
        for (int y = 0; y < o.image.height(); ++y)
            for (int x = 0; x < o.image.width(); ++x) {
                if (holds(o.main_reach, x, y) || holds(o.bottom_reach, x, y)) continue;
                const std::uint8_t* px = o.image.row(y) + 4 * x;
                check(px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0);
            }
        // What is written with the reaches reads back as the picture. (Bytes are not compared:
        // igzip may choose other matches for the same input from one call to the next.)
        const QImage back = QImage::fromData(lt::encode_png(o.image, {o.main_reach, o.bottom_reach}), "PNG");
        check(lt::Image::from_qimage(back) == o.image);
    } catch (const lt::RenderError&) {
        // a font that cannot be loaded is reported, not a crash
    }
    return 0;
}
