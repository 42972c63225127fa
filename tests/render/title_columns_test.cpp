// Vertical titles set in columns: which characters go into which column in each mode, and that
// the columns draw exactly as single-column titles standing at their places in the block.
#include "render/column_layout.h"
#include "render/compose.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace lt {
namespace {

// A roomy canvas without the bottom bar: a title of up to 11 characters fits in one column.
ComposeParams roomy() {
    ComposeParams p;
    p.main_center_y = 960;
    p.draw_bottom = false;
    return p;
}

struct ColumnCase {
    const char* name;
    const char* title;
    ColumnMode mode;
    std::function<void(ComposeParams&)> change;
    QStringList columns;
    int fitted = 0;
    bool off_canvas = false;
};

TEST(TitleColumns, ModesGiveTheseColumns) {
    const auto none = [](ComposeParams&) {};
    // The default canvas with its bottom bar: four characters fit above the bar, five do not.
    const auto with_bar = [](ComposeParams& p) { p = ComposeParams{}; };
    const ColumnCase cases[] = {
        {"one column keeps its spaces out", "月下 独酌", ColumnMode::Off, none, {"月下独酌"}},
        {"ASCII space", "月下 独酌", ColumnMode::Spaces, none, {"月下", "独酌"}},
        {"full-width space and runs of blanks", "\u3000一别经年\u3000 再回首  ", ColumnMode::Spaces, none,
         {"一别经年", "再回首"}},
        {"a closing mark joins the column before", "「花开」 ，又一年", ColumnMode::Spaces, none, {"「花开」，", "又一年"}},
        {"an opening mark goes to the column after", "春风「 十里」", ColumnMode::Spaces, none, {"春风", "「十里」"}},
        {"a part of punctuation only merges", "落花 。 流水", ColumnMode::Spaces, none, {"落花。", "流水"}},
        {"horizontal titles stay one line", "月下 独酌", ColumnMode::Spaces, [](ComposeParams& p) { p.horizontal = true; },
         {"月下 独酌"}},
        {"automatic: fits, one column", "春风十里", ColumnMode::Auto, with_bar, {"春风十里"}},
        {"automatic: a space is a break", "一别经年 再回首", ColumnMode::Auto, with_bar, {"一别经年", "再回首"}},
        {"automatic: word boundaries, two even columns", "一别经年再回首故人已非旧时颜", ColumnMode::Auto, none,
         {"一别经年再回首", "故人已非旧时颜"}},
        {"automatic: three columns above the bar", "山河远阔人间烟火皆是你", ColumnMode::Auto, with_bar,
         {"山河远阔", "人间烟火", "皆是你"}},
        {"automatic: no break after an opening mark", "江湖夜雨十年灯《桃李春风》一杯酒", ColumnMode::Auto, none,
         {"江湖夜雨十年灯", "《桃李春风》一杯酒"}},
        {"automatic: three do not fit, fitting shrinks them together",
         "一别经年再回首故人已非旧时颜落花时节又逢君春风十里不如你", ColumnMode::Auto,
         [](ComposeParams& p) { p = ComposeParams{}, p.fit_main = true; },
         {"一别经年再回首故人", "已非旧时颜落花时节", "又逢君春风十里不如你"}, 70},
        {"automatic: three do not fit, told without fitting", "一别经年再回首故人已非旧时颜落花时节又逢君春风十里不如你",
         ColumnMode::Auto, with_bar, {"一别经年再回首故人", "已非旧时颜落花时节", "又逢君春风十里不如你"}, 0, true},
    };
    for (const ColumnCase& c : cases) {
        ComposeParams p = roomy();
        c.change(p);
        p.columns = c.mode;
        const Overlay o = _compose_overlay(p, QString::fromUtf8(c.title));
        EXPECT_EQ(o.main_columns.join(u'|').toStdString(), c.columns.join(u'|').toStdString()) << c.name;
        EXPECT_EQ(o.notes.fitted_main_size, c.fitted) << c.name;
        EXPECT_EQ(o.notes.main_off_canvas || o.notes.main_over_bar, c.off_canvas) << c.name;
    }
}

TEST(TitleColumns, ColumnsDrawAsSingleColumnTitlesRightToLeftWithTheSubtitleBelowTheBlock) {
    ComposeParams p = roomy();
    p.columns = ColumnMode::Spaces;
    const Overlay o = _compose_overlay(p, QStringLiteral("一别经年 再回首"), QStringLiteral("第一集"));

    // Two single-column titles: the first on the right, the second one character size and a half
    // gap (160 + 80) to its left, both from the same top; the block of their ink centred on the
    // main centre as one title's would be.
    const Font font = load_font(QString(), 160);
    const TextBlock right = layout_text(font, QStringLiteral("一\n别\n经\n年"), 8, Align::Center, true);
    const TextBlock left = layout_text(font, QStringLiteral("再\n回\n首"), 8, Align::Center, true);
    const PixelRect ink = right.ink(0).translated(240, 0).united(left.ink(0));
    const Point at{int(p.main_center_x - ink.width() / 2.0), int(p.main_center_y - ink.height() / 2.0)};
    const TextPaint paint{p.main_fill, {p.main_stroke, p.main_stroke_color}, {true, {2, 2}, p.main_shadow_alpha}};
    Image expected(p.w, p.h);
    draw_text_block(expected, {at.x + 240, at.y}, right, paint);
    draw_text_block(expected, at, left, paint);
    // The subtitle 14 pixels below the lowest ink of the block, which is the longer right column's.
    const Font sub_font = load_font(QString(), p.sub_font_size);
    const TextBlock sub = layout_text(sub_font, QStringLiteral("第一集"), 2);
    const int sub_top = at.y + ink.y1 + 14;
    draw_text_block(expected, {int(p.main_center_x - sub.ink(0).width() / 2.0), sub_top}, sub,
                    {{255, 255, 255, 220}, {0, {0, 0, 0, 0}}, {true, {1, 1}, 120}});

    EXPECT_EQ(o.main_columns, (QStringList{"一别经年", "再回首"}));
    EXPECT_TRUE(o.image == expected);
    // Dragging takes hold of the whole block.
    EXPECT_EQ(o.meta.main_box, (Box{at.x, at.y, at.x + ink.width(), at.y + ink.height()}));
    EXPECT_EQ(right.layout_width(), 160);
    EXPECT_EQ(column_gap(font), 80);
}

}  // namespace
}  // namespace lt
