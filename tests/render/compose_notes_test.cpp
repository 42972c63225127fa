// What a composition tells besides the image: titles that leave the canvas or run into the
// bottom bar, and the main size used when fitting shrinks them.
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lt;

namespace {

// One column: these are the notes of a title too long for one.
ComposeParams defaults() {
    ComposeParams p = compose_params_from_form(default_form_values());
    p.columns = ColumnMode::Off;
    return p;
}

}  // namespace

TEST(ComposeNotes, LongTitlesAreReported) {
    struct Case {
        const char* name;
        std::function<void(ComposeParams&)> change;
        const char* title;
        bool off_canvas, over_bar;
    };
    const Case cases[] = {
        {"fits", [](ComposeParams&) {}, "长安十二", false, false},
        {"wider than the canvas", [](ComposeParams& p) { p.horizontal = true; }, "春风十里不如你春风十里不如你", true, false},
        {"into the bar", [](ComposeParams& p) { p.main_center_y = 960; }, "江南烟雨中", false, true},
        {"both", [](ComposeParams&) {}, "一二三四五六七八九十一二三四", true, true},
        {"into the bar, but the bar is off", [](ComposeParams& p) { p.main_center_y = 960, p.draw_bottom = false; },
         "江南烟雨中", false, false},
    };
    for (const Case& c : cases) {
        ComposeParams p = defaults();
        c.change(p);
        const ComposeNotes n = _compose_overlay(p, QString::fromUtf8(c.title)).notes;
        EXPECT_EQ(n.main_off_canvas, c.off_canvas) << c.name;
        EXPECT_EQ(n.main_over_bar, c.over_bar) << c.name;
        EXPECT_EQ(n.fitted_main_size, 0) << c.name;
        EXPECT_TRUE(n.uncovered.isEmpty()) << c.name;
    }
    ComposeNotes both;
    both.main_off_canvas = both.main_over_bar = true;
    EXPECT_EQ(both.texts(), (QStringList{"主标题超出画布", "主标题与底部条重叠"}));
}

TEST(ComposeNotes, FittingShrinksToTheLargestSizeThatFitsAndNeverBelowTwenty) {
    struct Case {
        const char* name;
        std::function<void(ComposeParams&)> change;
        QString title;
        QString sub;
    };
    const Case cases[] = {
        {"tall vertical title", [](ComposeParams&) {}, QStringLiteral("一二三四五六七八九十一二三四"), QStringLiteral("副标题")},
        {"wide horizontal title", [](ComposeParams& p) { p.horizontal = true; }, QStringLiteral("春风十里不如你春风十里"), {}},
        {"subtitle pushed into the bar", [](ComposeParams& p) { p.main_center_y = 900; }, QStringLiteral("江南烟"),
         QStringLiteral("小桥流水人家")},
    };
    for (const Case& c : cases) {
        ComposeParams p = defaults();
        c.change(p);
        p.fit_main = true;
        const Overlay fitted = _compose_overlay(p, c.title, c.sub);
        const int size = fitted.notes.fitted_main_size;
        EXPECT_GE(size, MIN_FITTED_MAIN_SIZE) << c.name;
        EXPECT_LT(size, p.main_size) << c.name;
        EXPECT_FALSE(fitted.notes.main_off_canvas) << c.name;
        EXPECT_FALSE(fitted.notes.main_over_bar) << c.name;
        EXPECT_EQ(fitted.notes.texts(), QStringList{QStringLiteral("主标题自动缩小为 %1 像素").arg(size)}) << c.name;

        // The same size set by hand draws the same; one pixel more does not fit.
        ComposeParams by_hand = p;
        by_hand.fit_main = false;
        by_hand.main_size = size;
        EXPECT_EQ(_compose_overlay(by_hand, c.title, c.sub).image, fitted.image) << c.name;
        by_hand.main_size = size + 1;
        const ComposeNotes bigger = _compose_overlay(by_hand, c.title, c.sub).notes;
        EXPECT_TRUE(bigger.main_off_canvas || bigger.main_over_bar) << c.name;
    }

    // A title that fits is left at its size; one that cannot fit stops at twenty.
    ComposeParams p = defaults();
    p.fit_main = true;
    EXPECT_EQ(_compose_overlay(p, QStringLiteral("长安")).notes, ComposeNotes{});
    p.horizontal = true;
    const ComposeNotes never = _compose_overlay(p, QStringLiteral("长").repeated(200)).notes;
    EXPECT_EQ(never.fitted_main_size, MIN_FITTED_MAIN_SIZE);
    EXPECT_TRUE(never.main_off_canvas);
}
