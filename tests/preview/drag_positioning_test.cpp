/*
 * Checks the path from a mouse position on the preview to the ratio texts of the form. A transform
 * gives the scale, the hit test picks the title group under the mapped point, a press stores that
 * group with its start point and ratios, and a motion turns the distance from there into new
 * texts. DragState carries the press over to the motions, so a press has to come first. Arrow-key
 * nudges do without that state and start from the form's fields.
 */
#include "preview/drag_positioning.h"

#include "settings/form_init.h"

#include <QPointF>

#include <gtest/gtest.h>

namespace lt {
namespace {

// Fit mode: a 1080 x 1920 canvas in the 720 x 520 box.
PreviewTransform fit_720x520() { return preview_transform_for(1080, 1920, 720, 520, false); }

OverlayMeta meta_with(std::optional<Box> main_box, std::optional<Box> bottom_box) {
    OverlayMeta m;
    m.canvas_w = 1080;
    m.canvas_h = 1920;
    m.main_box = main_box;
    m.bottom_box = bottom_box;
    return m;
}

// The smaller of the two side ratios wins: 1080 x 1920 in 720 x 520 gives min(0.667, 0.271), and
// the width of 292.5 becomes 292. Enlarging is allowed, so 200 x 200 grows by 2. An empty box
// gives scale 0 yet a display size of 1 x 1.
TEST(PreviewTransform, FitsIntoTheBoxOrShowsOneToOne) {
    struct Case {
        int ow, oh, box_w, box_h;
        bool original;
        double scale;
        int disp_w, disp_h;
    } cases[] = {
        {1080, 1920, 720, 520, false, 520.0 / 1920.0, 292, 520},
        {200, 200, 560, 400, false, 2.0, 400, 400},
        {1080, 1920, 720, 520, true, 1.0, 1080, 1920},
        {1920, 1080, 560, 400, false, 560.0 / 1920.0, 560, 315},
        {1080, 1920, 0, 0, false, 0.0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ow << "x" << c.oh << " in " << c.box_w << "x" << c.box_h);
        const PreviewTransform t = preview_transform_for(c.ow, c.oh, c.box_w, c.box_h, c.original);
        EXPECT_EQ(t, (PreviewTransform{c.ow, c.oh, c.scale, c.disp_w, c.disp_h, 0, 0}));
    }
}

// 146 / 0.27083 is 539.08 and gives 539, while 173 / 0.27083 is 638.77 and gives 638, not 639.
// Without a transform, or with a scale of 0, the point is truncated and not divided. The result is
// not clamped: 401 / 2 gives 200 on a canvas whose last column is 199.
TEST(PreviewCanvasToOverlay, DividesByTheScaleAndTruncates) {
    struct Case {
        std::optional<PreviewTransform> t;
        double cx, cy;
        Point expected;
    } cases[] = {
        {fit_720x520(), 146, 100, {539, 369}},
        {fit_720x520(), 173, 154, {638, 568}},
        {fit_720x520(), 0.9, 0.2, {3, 0}},
        {preview_transform_for(200, 200, 560, 400, false), 401, 399.5, {200, 199}},
        {std::nullopt, 12.7, 3.2, {12, 3}},
        {PreviewTransform{1080, 1920, 0.0, 1, 1, 0, 0}, 55.5, 66.9, {55, 66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.cx << ", " << c.cy << ")");
        EXPECT_EQ(_preview_canvas_to_overlay_xy(c.t, c.cx, c.cy), c.expected);
    }
}

// Main and bottom share the rows 950 to 1000 between x 400 and 680, so (500, 980) lies in both and
// goes to the main title; the same point falls to the bottom bar once the main box is absent.
TEST(HitTest, BoxesAreInclusiveAndTheMainTitleWinsWhereTheyOverlap) {
    const Box main{400, 300, 680, 1000};
    const Box bottom{200, 950, 880, 1200};
    struct Case {
        std::optional<OverlayMeta> meta;
        int ox, oy;
        DragTarget expected;
    } cases[] = {
        {meta_with(main, bottom), 539, 369, DragTarget::Main},
        {meta_with(main, bottom), 400, 300, DragTarget::Main},
        {meta_with(main, bottom), 680, 1000, DragTarget::Main},
        {meta_with(main, bottom), 500, 980, DragTarget::Main},  // inside both
        {meta_with(main, bottom), 300, 980, DragTarget::Bottom},
        {meta_with(main, bottom), 880, 1200, DragTarget::Bottom},
        {meta_with(main, bottom), 881, 1200, DragTarget::None},
        {meta_with(main, bottom), 399, 299, DragTarget::None},
        {meta_with(std::nullopt, bottom), 500, 980, DragTarget::Bottom},  // main title not drawn
        {meta_with(main, std::nullopt), 300, 980, DragTarget::None},
        {std::nullopt, 539, 369, DragTarget::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.ox << ", " << c.oy << ")");
        EXPECT_EQ(_hit_test(c.meta, c.ox, c.oy), c.expected);
    }
}

// One press and one motion in preview coordinates, with the texts expected afterwards. The name
// becomes part of the test's name, so it must be unique and made of ASCII letters, digits and
// underscores.
struct DragCase {
    const char* name;
    // ratio fields at the press: main x, main y, bottom x, bottom y
    const char* fields[4];
    QPointF press, motion;
    DragTarget target;
    const char* x_text;
    const char* y_text;
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class DragMotion : public testing::TestWithParam<DragCase> {};

// In the worked example the point moves from (539, 369) to (638, 568), that is 99 and 199 canvas
// pixels: 0.5 + 99 / 1080 is 0.5917 and 0.35 + 199 / 1920 is 0.4536. Results are held between 0
// and 1. One field that cannot be read makes the press take the defaults for all four, not just
// for the bad one.
TEST_P(DragMotion, WritesStartRatioPlusTheWholeDisplacement) {
    const DragCase& c = GetParam();
    FormValues form = default_form_values();
    const char* names[4] = {"var_main_xr", "var_main_yr", "var_bottom_xr", "var_bottom_yr"};
    for (int i = 0; i < 4; ++i) form.set_text(QString::fromLatin1(names[i]), QString::fromUtf8(c.fields[i]));
    const auto meta = std::optional(meta_with(Box{400, 300, 680, 1000}, Box{200, 1050, 880, 1250}));
    const auto t = std::optional(fit_720x520());

    DragState state;
    ASSERT_TRUE(drag_press(state, meta, t, form, c.press.x(), c.press.y()));
    ASSERT_EQ(state.target, c.target);
    // The form is not passed again: the motion works from the ratios stored at the press, so
    // rounded texts written back during a drag cannot add up to a drift.
    const auto texts = drag_motion(state, meta, t, c.motion.x(), c.motion.y());
    ASSERT_TRUE(texts.has_value());
    const bool main = c.target == DragTarget::Main;
    EXPECT_EQ(texts->x_name, main ? "var_main_xr" : "var_bottom_xr");
    EXPECT_EQ(texts->y_name, main ? "var_main_yr" : "var_bottom_yr");
    EXPECT_EQ(texts->x_text, QString::fromLatin1(c.x_text));
    EXPECT_EQ(texts->y_text, QString::fromLatin1(c.y_text));
}

// Press (146, 100) maps to (539, 369); bottom bar press (100, 300) maps to (369, 1107).
INSTANTIATE_TEST_SUITE_P(
    Cases, DragMotion,
    testing::Values(
        DragCase{"worked_example", {"0.5", "0.35", "0.5", "0.6"}, {146, 100}, {173, 154}, DragTarget::Main, "0.5917", "0.4536"},
        DragCase{"bottom_bar", {"0.5", "0.35", "0.5", "0.6"}, {100, 300}, {73, 246}, DragTarget::Bottom, "0.4074", "0.4964"},
        DragCase{"far_beyond_the_edges", {"0.5", "0.35", "0.5", "0.6"}, {146, 100}, {-5000, 9000}, DragTarget::Main, "0.0000", "1.0000"},
        DragCase{"start_above_one_clamps", {"1.7", "0.35", "0.5", "0.6"}, {146, 100}, {147, 100}, DragTarget::Main, "1.0000", "0.3500"},
        DragCase{"full_width_digits", {"０.２", "0.35", "0.5", "0.6"}, {146, 100}, {146, 100}, DragTarget::Main, "0.2000", "0.3500"},
        DragCase{"one_unreadable_field_resets_all_four", {"0.2", "0.3", "0.5", "abc"}, {146, 100}, {146, 100}, DragTarget::Main, "0.5000", "0.3500"},
        DragCase{"empty_field_resets_all_four", {"0.5", "0.35", "", "0.9"}, {100, 300}, {100, 300}, DragTarget::Bottom, "0.5000", "0.6000"}),
    [](const testing::TestParamInfo<DragCase>& drag) { return std::string(drag.param.name); });

TEST(DragPress, NothingHitClearsTheTargetButKeepsTheStart) {
    FormValues form = default_form_values();
    const auto meta = std::optional(meta_with(Box{400, 300, 680, 1000}, std::nullopt));
    const auto t = std::optional(fit_720x520());
    DragState state;
    ASSERT_TRUE(drag_press(state, meta, t, form, 146, 100));
    ASSERT_EQ(state.target, DragTarget::Main);

    // The second press maps to (18, 18) and hits nothing. It still returns true, but the start
    // keeps the first press's values; the 0.9 set in between would show in start_ratios if the
    // miss had stored the form's fields.
    form.set_text("var_main_xr", "0.9");
    ASSERT_TRUE(drag_press(state, meta, t, form, 5, 5));
    EXPECT_EQ(state.target, DragTarget::None);
    EXPECT_EQ(state.start_overlay_xy, (Point{539, 369}));
    EXPECT_EQ(state.start_ratios, DragRatios{});
    EXPECT_FALSE(drag_motion(state, meta, t, 200, 200).has_value());
}

TEST(DragPress, IgnoredWithoutMetadataOrTransform) {
    const FormValues form = default_form_values();
    const auto meta = std::optional(meta_with(Box{400, 300, 680, 1000}, std::nullopt));
    DragState state;
    // A target left over from before, so that an ignored press can be told from one that resets it
    // to None.
    state.target = DragTarget::Bottom;
    EXPECT_FALSE(drag_press(state, std::nullopt, fit_720x520(), form, 146, 100));
    EXPECT_FALSE(drag_press(state, meta, std::nullopt, form, 146, 100));
    EXPECT_EQ(state.target, DragTarget::Bottom);
    EXPECT_FALSE(drag_motion(state, std::nullopt, fit_720x520(), 1, 1).has_value());
}

// The arrow keys: whole canvas pixels from where the fields put the group, four decimals back.
TEST(Nudge, MovesTheGroupByWholeCanvasPixels) {
    const auto meta = std::optional(meta_with(Box{400, 300, 680, 1000}, Box{300, 1100, 780, 1200}));
    struct Case {
        const char* what;
        DragTarget target;
        const char* x_before;
        int dx, dy;
        DragFieldTexts fields;
    };
    // The start is the field's ratio and not the drawn box: 0.35 of 1920 is row 672, ten up is
    // 662, and 662 / 1920 gives 0.3448, whereas the middle of the main box lies at row 650. Both
    // texts are returned even when only one axis moves.
    const Case cases[] = {
        {"right 1", DragTarget::Main, "0.5", 1, 0, {"var_main_xr", "var_main_yr", "0.5009", "0.3500"}},
        // 0.5009 of 1080 is pixel 541: the next press reaches 542, not a rounding of 0.5009 + 1/1080.
        {"right 1 again", DragTarget::Main, "0.5009", 1, 0, {"var_main_xr", "var_main_yr", "0.5019", "0.3500"}},
        {"shift+up", DragTarget::Main, "0.5", 0, -10, {"var_main_xr", "var_main_yr", "0.5000", "0.3448"}},
        {"bottom, shift+left", DragTarget::Bottom, "0.5", -10, 0, {"var_bottom_xr", "var_bottom_yr", "0.4907", "0.6000"}},
        {"at the edge", DragTarget::Main, "0.0", -1, 0, {"var_main_xr", "var_main_yr", "0.0000", "0.3500"}},
        {"unreadable counts as the default", DragTarget::Main, "左边", 1, 0,
         {"var_main_xr", "var_main_yr", "0.5009", "0.3500"}},
    };
    for (const Case& c : cases) {
        FormValues form = default_form_values();
        form.set_text(c.target == DragTarget::Main ? "var_main_xr" : "var_bottom_xr", QString::fromUtf8(c.x_before));
        EXPECT_EQ(nudge_fields(c.target, meta, form, c.dx, c.dy), c.fields) << c.what;
    }
    const FormValues form = default_form_values();
    EXPECT_FALSE(nudge_fields(DragTarget::None, meta, form, 1, 0).has_value());
    EXPECT_FALSE(nudge_fields(DragTarget::Main, std::nullopt, form, 1, 0).has_value());
}

}  // namespace
}  // namespace lt
