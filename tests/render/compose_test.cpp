/*
 * Composes titles, subtitle and bottom bar and checks both the pixels and the boxes reported with
 * them. A test starts from the default form, changes fields by name, and either turns the form
 * into ComposeParams or hands it straight to _compose_overlay, then reads the image and meta of
 * the Overlay. Expected positions are literals or are measured again with bbox_multiline, using
 * the same font size and line spacing as the composition, so these numbers must change together
 * with it. Forms are made afresh in each test; only the spent-canvas test passes an Overlay from
 * one composition to the next.
 */
#include "preview/alpha_composite.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/pixel_ops.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"
#include "settings/cfg_fields.h"
#include "settings/form_init.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace lt;

namespace {

const char* const NUMBER_FIELDS[] = {
    "var_w", "var_h", "var_main_xr", "var_main_yr", "var_bottom_xr", "var_bottom_yr", "var_main_size",
    "var_small_size", "var_main_color_alpha", "var_bottom_stroke", "var_bottom_stroke_alpha",
    "var_bottom_shadow_alpha", "var_main_stroke", "var_main_shadow_alpha", "var_seal_w", "var_seal_h", "var_seal_r"};

// Checks the colour bytes as well as alpha, so colour left behind under zero alpha counts as a
// failure.
bool transparent(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 4 * x;
    return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
}

// The form as new settings start, with the main title in one column.
FormValues one_column_form() {
    // Tests that measure the title as one character per line need this: a second column would
    // change both the width and the height of the box.
    FormValues form = default_form_values();
    form.set_text(form_name(&StickerConfig::main_columns), MAIN_COLUMN_MODES().at(0));
    return form;
}

}  // namespace

TEST(ComposeParams, EmptyNumberFieldsTakeTheDefaults) {
    FormValues form = default_form_values();
    // Blanking the fields makes the values below come from the fallbacks, not from the text a new
    // form starts with.
    for (const char* name : NUMBER_FIELDS) form.set_text(name, QString());
    const ComposeParams p = compose_params_from_form(form);
    EXPECT_EQ(p.w, 1080);
    EXPECT_EQ(p.h, 1920);
    // 540 is half the width; 672 is 0.35 and 1152 is 0.6 of the height 1920.
    EXPECT_EQ((Point{p.main_center_x, p.main_center_y}), (Point{540, 672}));
    EXPECT_EQ((Point{p.bottom_cx, p.bottom_cy}), (Point{540, 1152}));
    EXPECT_EQ(p.main_size, 160);
    EXPECT_EQ(p.small_size, 36);
    EXPECT_EQ(p.seal_font_size, 28);
    EXPECT_EQ(p.sub_font_size, 29);
    EXPECT_EQ(p.seal_w, 70);
    EXPECT_EQ(p.seal_h, 88);
    EXPECT_EQ(p.seal_r, 14);
    EXPECT_EQ(p.main_fill, (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(p.main_stroke_color, (Rgba{0, 0, 0, 200}));
    EXPECT_EQ(p.bottom_stroke_color, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(p.main_stroke, 2);
    EXPECT_EQ(p.bottom_shadow_alpha, 120);
    EXPECT_EQ(p.main_shadow_alpha, 140);
    EXPECT_FALSE(p.horizontal);
}

TEST(ComposeParams, EdgeCasesOfSizesAndCentres) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        std::function<void(const ComposeParams&)> check;
    };
    // Ratios are multiplied as doubles and the fraction is dropped: 0.35 * 720 comes out just
    // under 252, hence 251. The subtitle sizes agree with 0.82 of the small size cut the same way:
    // 36 gives 29, and 150 gives 122 because the product falls just under 123. Numbers out of
    // range go to the nearest limit, while text that is no number takes the default.
    const Case cases[] = {
        {{{"var_h", "720"}, {"var_main_yr", "0.35"}}, [](const ComposeParams& p) { EXPECT_EQ(p.main_center_y, 251); }},
        {{{"var_small_size", "250"}},
         [](const ComposeParams& p) {
             // The small size is limited to 200 first, and the subtitle size follows from the
             // limited value: 0.82 * 200 is 164.
             EXPECT_EQ(p.small_size, 200);
             EXPECT_EQ(p.seal_font_size, 180);
             EXPECT_EQ(p.sub_font_size, 164);
         }},
        {{{"var_small_size", "150"}}, [](const ComposeParams& p) { EXPECT_EQ(p.sub_font_size, 122); }},
        {{{"var_small_size", "10"}},
         [](const ComposeParams& p) {
             // At the small end the subtitle stops at 12, which is larger than the small size it
             // is derived from.
             EXPECT_EQ(p.seal_font_size, 10);
             EXPECT_EQ(p.sub_font_size, 12);
         }},
        {{{"var_w", "100"}}, [](const ComposeParams& p) { EXPECT_EQ(p.w, 200); }},
        {{{"var_w", "宽"}}, [](const ComposeParams& p) { EXPECT_EQ(p.w, 1080); }},
        {{{"var_h", "8001"}}, [](const ComposeParams& p) { EXPECT_EQ(p.h, 8000); }},
        {{{"var_w", "99999999999999999999999"}}, [](const ComposeParams& p) { EXPECT_EQ(p.w, 4000); }},
        {{{"var_main_xr", "-0.2"}, {"var_bottom_xr", "1.7"}, {"var_bottom_yr", "nan"}},
         [](const ComposeParams& p) {
             // Centres are held to the canvas, 0 to the full width or height. "nan" ends at the
             // upper limit, not at the default 1152.
             EXPECT_EQ(p.main_center_x, 0);
             EXPECT_EQ(p.bottom_cx, 1080);
             EXPECT_EQ(p.bottom_cy, 1920);
         }},
        {{{"var_main_color", "#12345"}, {"var_main_color_alpha", "300"}, {"var_main_stroke_color", "nope"}},
         [](const ComposeParams& p) {
             // Alpha 300 is cut to 255. An unreadable stroke colour turns white but keeps its own
             // alpha of 200.
             EXPECT_EQ(p.main_fill, (Rgba{18, 52, 5, 255}));
             EXPECT_EQ(p.main_stroke_color, (Rgba{255, 255, 255, 200}));
         }},
        {{{"var_main_layout", " 横排 "}, {"var_seal", "  "}},
         [](const ComposeParams& p) {
             // The layout text is trimmed and then compared whole, so "横" alone, in the next case,
             // stays vertical. A seal text of spaces counts as empty and takes the default.
             EXPECT_TRUE(p.horizontal);
             EXPECT_EQ(p.seal_text, QStringLiteral("拾光"));
         }},
        {{{"var_main_layout", "横"}}, [](const ComposeParams& p) { EXPECT_FALSE(p.horizontal); }},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so that no field set by one case reaches the next.
        FormValues form = default_form_values();
        for (const auto& [name, value] : c.set) form.set_text(name, QString::fromUtf8(value));
        c.check(compose_params_from_form(form));
    }
}

TEST(Compose, MainBoxIsTheAnchorAndMeasuredSize) {
    const FormValues form = one_column_form();
    const Overlay o = _compose_overlay(form, QStringLiteral("长 安十二时辰"));
    // The space in the title is missing here because the vertical layout drops it: six characters,
    // six lines.
    const Box b = bbox_multiline(QStringLiteral("长\n安\n十\n二\n时\n辰"), load_font(QString(), 160), 8, true);
    const int tw = b.x1 - b.x0, th = b.y1 - b.y0;
    // The box is the measured size centred on the anchor, with the half pixel cut off: a height of
    // 673 would give 672 - 336.5 = 335.5, so 335.
    const int x = int(540 - tw / 2.0), y = int(672 - th / 2.0);
    EXPECT_EQ(o.meta.main_box, (Box{x, y, x + tw, y + th}));
    EXPECT_EQ(o.meta.main_center, (Point{540, 672}));
    EXPECT_EQ(o.meta.canvas_w, 1080);
    EXPECT_EQ(o.meta.canvas_h, 1920);
}

TEST(Compose, NegativeAnchorTruncatesTowardZeroAndKeepsTheBoxNegative) {
    FormValues form = default_form_values();
    form.set_text("var_main_layout", QStringLiteral("横排"));
    // Ratio 0 puts the centre on the left edge, so half of the title lies at negative x. The box
    // must report that and not be clipped to the canvas.
    form.set_text("var_main_xr", QStringLiteral("0"));
    const QString title = QStringLiteral("春风 十里");
    const Overlay o = _compose_overlay(form, title);
    const Box b = bbox_multiline(title, load_font(QString(), 160), 6);
    const int tw = b.x1 - b.x0;
    ASSERT_TRUE(o.meta.main_box.has_value());
    // Integer division drops the half just as the conversion to int does: for a width of 21 both
    // give -10, where rounding down would give -11.
    EXPECT_EQ(o.meta.main_box->x0, -(tw / 2));  // -10.5 becomes -10
    EXPECT_EQ(o.meta.main_box->x1, -(tw / 2) + tw);
    // Spaces stay inside a horizontal title: it is wider than without them.
    EXPECT_GT(tw, bbox_multiline(QStringLiteral("春风十里"), load_font(QString(), 160), 6).x1 -
                      bbox_multiline(QStringLiteral("春风十里"), load_font(QString(), 160), 6).x0);
}

TEST(Compose, VerticalLayoutDropsEverySpace) {
    const FormValues form = default_form_values();
    // U+3000, the full-width space, is dropped like the plain one, at the ends and inside the
    // title. Comparing whole images also shows that the spaces leave no gap.
    EXPECT_EQ(_compose_overlay(form, QStringLiteral(" 春 风\u3000十里 ")).image,
              _compose_overlay(form, QStringLiteral("春风十里")).image);
}

TEST(Compose, BottomBoxOfEmptyTagsReachesTheGapBeyondTheSeal) {
    FormValues form = default_form_values();
    form.set_text("var_left", QString());
    form.set_text("var_right", QStringLiteral("  "));
    const Overlay o = _compose_overlay(form, QStringLiteral("标题"));
    // Tags without text have no width, but the 16-pixel gap still counts: 540 - 35 - 16 = 489 and
    // 540 + 35 + 16 = 591. The height is the seal's alone, 1152 - 44 to 1152 + 44.
    EXPECT_EQ(o.meta.bottom_box, (Box{489, 1108, 591, 1196}));
    EXPECT_EQ(o.meta.bottom_center, (Point{540, 1152}));
}

TEST(Compose, BottomBoxIsTheUnionOfTagsAndSeal) {
    FormValues form = default_form_values();
    form.set_text("var_seal_h", QStringLiteral("20"));  // shorter than the tags
    const Overlay o = _compose_overlay(form, QStringLiteral("标题"));
    const Font small = load_font(QString(), 36);
    const Box l = bbox_multiline(QStringLiteral("国风"), small, 2), r = bbox_multiline(QStringLiteral("首秒"), small, 2);
    // 35 is half the seal's width and 16 the gap. The left tag ends at 489, so its start depends
    // on its measured width; the right tag starts at 591.
    const int lx = int(540 - 35 - 16 - (l.x1 - l.x0)), rx = 540 + 35 + 16;
    // Each tag is centred on row 1152 by its own height, so their tops may differ, and the union
    // takes the outermost edges. The seal, 20 high, spans only 1142 to 1162.
    const int ly = int(1152 - (l.y1 - l.y0) / 2.0), ry = int(1152 - (r.y1 - r.y0) / 2.0);
    EXPECT_EQ(o.meta.bottom_box,
              (Box{lx, std::min({ly, 1142, ry}), rx + (r.x1 - r.x0), std::max({ly + l.y1 - l.y0, 1162, ry + r.y1 - r.y0})}));
}

TEST(Compose, EmptyMainTitleHasAZeroBoxAndTheSubtitle14PixelsBelowTheCentre) {
    FormValues form = default_form_values();
    form.set_flag("var_draw_bottom", false);
    const Overlay o = _compose_overlay(form, QString(), QStringLiteral("副标题"));
    // An empty title still has a box, of no size, at its centre; the subtitle is placed from it.
    // This differs from a title switched off, which has no box at all.
    EXPECT_EQ(o.meta.main_box, (Box{540, 672, 540, 672}));
    EXPECT_FALSE(o.meta.bottom_box.has_value());

    const Font sub = load_font(QString(), 29);
    const Box sb = bbox_multiline(QStringLiteral("副标题"), sub, 2);
    Image expected(1080, 1920);
    // The subtitle is drawn here by hand on an empty canvas, so its place, colour, shadow and line
    // spacing must all match for the images to be equal. Its top is 672 + 14 = 686.
    draw_text_with_shadow(expected, {int(540 - (sb.x1 - sb.x0) / 2.0), 672 + 14}, QStringLiteral("副标题"), sub,
                          {{255, 255, 255, 220}, {0, {0, 0, 0, 0}}, {true, {1, 1}, 120}}, {2});
    EXPECT_EQ(o.image, expected);
}

TEST(Compose, SubtitleInkStartsBelowTheTitleInk) {
    FormValues form = default_form_values();
    form.set_flag("var_draw_bottom", false);
    // Without the title's shadow, the last row with any alpha is the end of its letters and
    // outline.
    form.set_flag("var_main_shadow", false);
    const QString title = QStringLiteral("长安十二时辰");
    const Image alone = _compose_overlay(form, title).image;
    const Image both = _compose_overlay(form, title, QStringLiteral("大唐风云录")).image;
    int title_bottom = -1, subtitle_top = -1;
    // The two images differ only by the subtitle, so the first row where they differ is the
    // subtitle's top, even where its shadow is faint. The title's bottom is the last row with
    // alpha in the image without a subtitle.
    for (int y = 0; y < alone.height(); ++y) {
        bool ink = false, differs = false;
        for (int x = 0; x < alone.width(); ++x) {
            ink |= alone.row(y)[4 * x + 3] != 0;
            differs |= std::memcmp(alone.row(y) + 4 * x, both.row(y) + 4 * x, 4) != 0;
        }
        if (ink) title_bottom = y;
        if (differs && subtitle_top < 0) subtitle_top = y;
    }
    // Both start at -1. Without this check a title that drew nothing would let the comparison
    // below pass.
    ASSERT_GE(title_bottom, 0);
    ASSERT_GE(subtitle_top, 0);
    // Even the subtitle's blurred shadow begins below the title's outline.
    EXPECT_GT(subtitle_top, title_bottom);
}

TEST(Compose, MainInkIsWhereTheTitlesLettersAndStrokeReach) {
    for (const char* layout : {"竖排", "横排"}) {
        FormValues form = default_form_values();
        form.set_text("var_main_layout", QString::fromUtf8(layout));
        form.set_flag("var_draw_bottom", false);
        // With the bar and the shadow off, the title alone gives the image its alpha, so
        // alpha_bounds measures the ink independently of the reported box.
        form.set_flag("var_main_shadow", false);
        form.set_text("var_main_stroke", QStringLiteral("0"));
        const Overlay bare = _compose_overlay(form, QStringLiteral("长安 十二时辰"));
        ASSERT_TRUE(bare.meta.main_ink.has_value()) << layout;
        const Box& ink = *bare.meta.main_ink;
        EXPECT_EQ(alpha_bounds(bare.image), QRect(ink.x0, ink.y0, ink.x1 - ink.x0, ink.y1 - ink.y0)) << layout;

        form.set_text("var_main_stroke", QStringLiteral("3"));
        const Overlay stroked = _compose_overlay(form, QStringLiteral("长安 十二时辰"));
        ASSERT_TRUE(stroked.meta.main_ink.has_value()) << layout;
        const Box& wide = *stroked.meta.main_ink;
        EXPECT_EQ(alpha_bounds(stroked.image), QRect(wide.x0, wide.y0, wide.x1 - wide.x0, wide.y1 - wide.y0)) << layout;
        // The outline must widen the reported ink too; a box taken from the letters alone would
        // stay the same.
        EXPECT_LT(wide.x0, ink.x0) << layout;
        EXPECT_GT(wide.y1, ink.y1) << layout;
    }
    FormValues form = default_form_values();
    // A title of one space leaves no ink, and that is reported as no value, not as an empty box.
    EXPECT_FALSE(_compose_overlay(form, QStringLiteral(" ")).meta.main_ink.has_value());
}

TEST(Compose, MainTitleOffDrawsNoSubtitleAndHasNoBox) {
    FormValues form = default_form_values();
    form.set_flag("var_draw_main", false);
    form.set_flag("var_draw_bottom", false);
    const Overlay o = _compose_overlay(form, QStringLiteral("标题"), QStringLiteral("副标题"));
    EXPECT_FALSE(o.meta.main_box.has_value());
    // The subtitle belongs to the main title's group: switching the title off leaves the canvas
    // blank even though a subtitle was given.
    EXPECT_EQ(o.image, Image(1080, 1920));
    // The centre comes from the form, so it is reported even when nothing is drawn there.
    EXPECT_EQ(o.meta.main_center, (Point{540, 672}));
}

TEST(Compose, BlankSubtitleDrawsNothing) {
    const FormValues form = default_form_values();
    // A subtitle made only of plain and full-width spaces counts as absent, so the picture equals
    // one composed without it.
    EXPECT_EQ(_compose_overlay(form, QStringLiteral("标题"), QStringLiteral(" \u3000 ")).image,
              _compose_overlay(form, QStringLiteral("标题")).image);
}

TEST(Compose, EverythingOutsideTheElementsIsFullyTransparent) {
    const FormValues form = one_column_form();
    const QString title = QStringLiteral("长安十二时辰"), subtitle = QStringLiteral("大唐风云录");
    const Overlay o = _compose_overlay(form, title, subtitle);
    const Font main = load_font(QString(), 160), sub = load_font(QString(), 29);
    const Box mb = bbox_multiline(to_vertical(title), main, 8, true);
    const Box sb = bbox_multiline(subtitle, sub, 2);
    const Box& box = *o.meta.main_box;
    // Each element's ink, widened by its stroke, shadow offset and blur.
    const int main_margin = 2 + 1 + 2 + BLUR_REACH, small_margin = 2 + 1 + 1 + BLUR_REACH;
    // The subtitle hangs 14 pixels below the measured bottom mb.y1, counted from the box's top,
    // and not below the box's height, which leaves out the offset mb.y0.
    const int sub_y = box.y0 + mb.y1 + 14;
    const int sub_x = int(540 - (sb.x1 - sb.x0) / 2.0);
    // One rectangle each for title, subtitle and bottom bar, widened by what their effects can
    // reach. A larger shadow offset or outline in the defaults needs a larger margin here.
    const PixelRect allowed[] = {
        PixelRect{box.x0 + mb.x0, box.y0 + mb.y0, box.x0 + mb.x1, box.y0 + mb.y1}.expanded(main_margin),
        PixelRect{sub_x + sb.x0, sub_y + sb.y0, sub_x + sb.x1, sub_y + sb.y1}.expanded(1 + BLUR_REACH),
        PixelRect{o.meta.bottom_box->x0, o.meta.bottom_box->y0, o.meta.bottom_box->x1 + 1, o.meta.bottom_box->y1 + 1}
            .expanded(small_margin + 10),
    };
    int drawn = 0;
    for (int y = 0; y < o.image.height(); ++y)
        for (int x = 0; x < o.image.width(); ++x) {
            const bool inside = std::any_of(std::begin(allowed), std::end(allowed), [&](const PixelRect& r) {
                return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            });
            if (!inside) {
                // An assertion, so the test ends at the first stray pixel and does not report each
                // of up to two million.
                ASSERT_TRUE(transparent(o.image, x, y)) << x << "," << y;
            }
            // Inside the rectangles a pixel with zero alpha must have zero colour as well; the
            // others are counted as drawn.
            if (o.image.row(y)[4 * x + 3] == 0) {
                ASSERT_TRUE(transparent(o.image, x, y)) << x << "," << y;
            } else {
                ++drawn;
            }
        }
    // A blank canvas would pass every check in the loop, so a fair number of drawn pixels is
    // required too.
    EXPECT_GT(drawn, 20000);
}

TEST(Compose, BothGroupsOffGiveAnEmptyCanvas) {
    FormValues form = default_form_values();
    form.set_flag("var_draw_main", false);
    form.set_flag("var_draw_bottom", false);
    form.set_text("var_w", QStringLiteral("720"));
    form.set_text("var_h", QStringLiteral("1280"));
    const Overlay o = _compose_overlay(form, QStringLiteral("标题"), QStringLiteral("副标题"));
    // The canvas still takes its size from the form when neither group is drawn.
    EXPECT_EQ(o.image, Image(720, 1280));
    EXPECT_FALSE(o.meta.main_box.has_value());
    EXPECT_FALSE(o.meta.bottom_box.has_value());
}

TEST(Compose, OnASpentCanvasDrawsExactlyWhatANewCanvasDraws) {
    struct Step {
        const char* name;
        std::function<void(FormValues&)> change;
    };
    // The order matters, since each step changes the same form and is drawn on the canvas the step
    // before left. The steps move, remove and bring back elements and change the canvas width, so
    // anything not cleared from the earlier picture shows up as a difference.
    const Step steps[] = {
        {"default", [](FormValues&) {}},
        {"main moved", [](FormValues& f) { f.set_text(QStringLiteral("var_main_xr"), QStringLiteral("0.3")); }},
        {"bottom over the title",
         [](FormValues& f) { f.set_text(QStringLiteral("var_bottom_yr"), QStringLiteral("0.4")); }},
        {"bottom off", [](FormValues& f) { f.set_text(QStringLiteral("var_draw_bottom"), QStringLiteral("0")); }},
        {"other canvas", [](FormValues& f) { f.set_text(QStringLiteral("var_w"), QStringLiteral("700")); }},
        {"main off, bottom on",
         [](FormValues& f) {
             f.set_text(QStringLiteral("var_draw_main"), QStringLiteral("0"));
             f.set_text(QStringLiteral("var_draw_bottom"), QStringLiteral("1"));
         }},
        {"title at the edge", [](FormValues& f) {
             f.set_text(QStringLiteral("var_draw_main"), QStringLiteral("1"));
             f.set_text(QStringLiteral("var_main_xr"), QStringLiteral("0"));
         }},
    };
    FormValues form = default_form_values();
    // Starts without a composition behind it, so the first step covers drawing with nothing to
    // reuse.
    Overlay spent;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(form);
        const ComposeParams p = compose_params_from_form(form);
        // The reference is composed without the spent overlay, from the same parameters, before
        // that overlay is moved into the second call.
        const Overlay fresh = _compose_overlay(p, QStringLiteral("山河故人"), QStringLiteral("旧梦"));
        Overlay reused = _compose_overlay(p, QStringLiteral("山河故人"), QStringLiteral("旧梦"), std::move(spent));
        EXPECT_EQ(reused.image, fresh.image);
        // The reaches go along with the canvas into the next step, so they must match a new
        // composition's as well as the pixels do.
        EXPECT_EQ(reused.main_reach, fresh.main_reach);
        EXPECT_EQ(reused.bottom_reach, fresh.bottom_reach);
        spent = std::move(reused);
    }

    // A composition that failed took the canvas with it; the next draws on a new one.
    const ComposeParams p = compose_params_from_form(form);
    // Moving the overlay out leaves spent without its canvas; handing it over again must still
    // give the full picture.
    Overlay taken = std::move(spent);
    EXPECT_EQ(_compose_overlay(p, QStringLiteral("山河"), {}, std::move(spent)).image,
              _compose_overlay(p, QStringLiteral("山河"), {}).image);
}

TEST(ComposeLook, MainSpacingWidensEachGapByItsPixelsInBothLayouts) {
    FormValues form = default_form_values();
    // With shrinking on, a wider spacing could change the letter size, and the difference in
    // length would no longer come from the gaps alone.
    form.set_flag("var_main_auto_shrink", false);
    // Sets both layout and spacing on every call, so the shared form carries nothing from one
    // measurement to the next.
    auto ink = [&](const char* layout, int spacing) {
        form.set_text("var_main_layout", QString::fromUtf8(layout));
        form.set_text("var_main_spacing", QString::number(spacing));
        const Overlay o = _compose_overlay(form, QStringLiteral("一二三"), QString());
        return *o.meta.main_ink;
    };
    const struct {
        const char* layout;
        int spacing;
    } cases[] = {{"竖排", 30}, {"竖排", -10}, {"横排", 30}, {"横排", -10}};
    for (const auto& c : cases) {
        const Box plain = ink(c.layout, 0);
        const Box spaced = ink(c.layout, c.spacing);
        const bool vertical = QString::fromUtf8(c.layout) == QStringLiteral("竖排");
        // Three characters, two gaps; the other side stays as it was.
        const int along = vertical ? (spaced.y1 - spaced.y0) - (plain.y1 - plain.y0) : (spaced.x1 - spaced.x0) - (plain.x1 - plain.x0);
        const int across = vertical ? (spaced.x1 - spaced.x0) - (plain.x1 - plain.x0) : (spaced.y1 - spaced.y0) - (plain.y1 - plain.y0);
        // A spacing of 30 makes the ink 60 pixels longer and -10 makes it 20 shorter, along the
        // direction of the text only.
        EXPECT_EQ(along, 2 * c.spacing) << c.layout << " " << c.spacing;
        EXPECT_EQ(across, 0) << c.layout << " " << c.spacing;
    }
}

TEST(ComposeLook, SealColourFillsTheSealAndNothingElse) {
    FormValues form = default_form_values();
    const ComposeParams p = compose_params_from_form(form);
    // On the seal's top edge where it runs straight, clear of its text.
    const int x = p.bottom_cx - p.seal_w / 2 + p.seal_r + 2, y = p.bottom_cy - p.seal_h / 2 + 1;
    // Reads the point above, which for the default form is 540 - 35 + 14 + 2 = 521 across and 1152
    // - 44 + 1 = 1109 down.
    auto pixel = [&](const Overlay& o) {
        const std::uint8_t* px = o.image.row(y) + 4 * x;
        return Rgba{px[0], px[1], px[2], px[3]};
    };
    const Overlay red = _compose_overlay(form, QStringLiteral("山河"), QString());
    EXPECT_EQ(pixel(red), (Rgba{220, 35, 35, 235}));
    form.set_text("var_seal_color", QStringLiteral("#2040C0"));
    const Overlay blue = _compose_overlay(form, QStringLiteral("山河"), QString());
    // Only the colour follows the field; the seal's alpha stays 235.
    EXPECT_EQ(pixel(blue), (Rgba{0x20, 0x40, 0xC0, 235}));
    // Everything off the seal is drawn as before.
    int differing = 0;
    for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < p.w; ++xx)
            if (std::memcmp(red.image.row(yy) + 4 * xx, blue.image.row(yy) + 4 * xx, 4) != 0) {
                ++differing;
                // Half the seal's size plus one pixel for its edge: with the defaults, at most 36
                // columns and 45 rows from the centre.
                EXPECT_LE(std::abs(xx - p.bottom_cx), p.seal_w / 2 + 1);
                EXPECT_LE(std::abs(yy - p.bottom_cy), p.seal_h / 2 + 1);
                // Stops early once something has failed, so a colour that leaks over the canvas
                // does not print a message for each pixel.
                if (differing > 5 && ::testing::Test::HasFailure()) return;
            }
    EXPECT_GT(differing, 0);
}
