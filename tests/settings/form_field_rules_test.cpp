// The readings the window shows for its number and colour fields: which texts cannot be read,
// the value used instead, and that both agree with what synchronisation stores.

#include "settings/form_field_rules.h"

#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "settings/form_sync.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

// Stands in the global namespace beside QString, because GoogleTest finds PrintTo by
// argument-dependent lookup and would not see one declared in lt. It also serves the QString
// inside the optional compared below, so a failed check shows readable text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

// Looks up each field's rule by its form name and compares the replacement text it gives with the
// one expected.
TEST(FormFieldRules, UnreadableTextsNameTheValueUsedInstead) {
    struct Case {
        const char* field;
        const char* text;
        // Empty when the text can be read, even if it lies outside the range; otherwise the
        // replacement as the text of that field, such as "160" or "0.35".
        std::optional<QString> fallback;
    };
    // Whole-number fields refuse a fraction, so "12.5" gives "160" and is not cut to 12, while
    // ratio fields take "0.7" and "1e-1". A decimal comma is refused: "0,5" gives "0.35". A colour
    // may lack its "#".
    const Case cases[] = {
        {"var_main_size", "", "160"},
        {"var_main_size", "12.5", "160"},
        {"var_main_size", "大", "160"},
        {"var_main_size", " 700 ", std::nullopt},  // read, then clamped: not unreadable
        {"var_main_size", "１２０", std::nullopt},   // full-width digits count
        {"var_variant", "-3", std::nullopt},
        {"var_variant", "三", "0"},
        {"var_main_yr", "0.7", std::nullopt},
        {"var_main_yr", "1e-1", std::nullopt},
        {"var_main_yr", "0,5", "0.35"},
        {"var_bottom_yr", "", "0.6"},
        {"var_main_color", "#f80", std::nullopt},
        {"var_main_color", "1E90FF", std::nullopt},
        {"var_main_color", "红色", "#FFFFFF"},
        {"var_small_color", "", "#FFFFFF"},
    };
    for (const Case& c : cases) {
        const FieldRule* rule = form_field_rule(QString::fromLatin1(c.field));
        // Stops the test here, since the next line dereferences the rule.
        ASSERT_NE(rule, nullptr) << c.field;
        EXPECT_EQ(unreadable_fallback(*rule, QString::fromUtf8(c.text)), c.fallback) << c.field << " " << c.text;
    }
    EXPECT_EQ(form_field_rule(QStringLiteral("var_left")), nullptr) << "any text is a tag";
}

// What synchronisation stores for each field, as a number.
double stored(const StickerConfig& record, const QString& field) {
    // Form names and record members often differ, such as var_variant and make_variant_copies, so
    // each pair is written out. Whole numbers are widened to double to share one return type.
    const std::map<QString, std::function<double(const StickerConfig&)>> fields{
        {"var_w", [](auto& c) { return double(c.canvas_w); }},
        {"var_h", [](auto& c) { return double(c.canvas_h); }},
        {"var_main_size", [](auto& c) { return double(c.main_size); }},
        {"var_small_size", [](auto& c) { return double(c.small_size); }},
        {"var_main_stroke", [](auto& c) { return double(c.main_stroke); }},
        {"var_main_color_alpha", [](auto& c) { return double(c.main_color_alpha); }},
        {"var_bottom_stroke", [](auto& c) { return double(c.bottom_stroke); }},
        {"var_bottom_stroke_alpha", [](auto& c) { return double(c.bottom_stroke_alpha); }},
        {"var_bottom_shadow_alpha", [](auto& c) { return double(c.bottom_shadow_alpha); }},
        {"var_main_shadow_alpha", [](auto& c) { return double(c.main_shadow_alpha); }},
        {"var_main_xr", [](auto& c) { return c.main_x_ratio; }},
        {"var_bg_time", [](auto& c) { return c.preview_bg_time; }},
        {"var_main_yr", [](auto& c) { return c.main_y_ratio; }},
        {"var_bottom_xr", [](auto& c) { return c.bottom_center_x_ratio; }},
        {"var_bottom_yr", [](auto& c) { return c.bottom_y_ratio; }},
        {"var_seal_w", [](auto& c) { return double(c.seal_w); }},
        {"var_seal_h", [](auto& c) { return double(c.seal_h); }},
        {"var_seal_r", [](auto& c) { return double(c.seal_radius); }},
        {"var_variant", [](auto& c) { return double(c.make_variant_copies); }},
        {"var_main_spacing", [](auto& c) { return double(c.main_spacing); }},
        {"var_opening", [](auto& c) { return c.opening_seconds; }},
        {"var_fade", [](auto& c) { return c.fade_seconds; }},
    };
    // at() throws for a name without an entry, so a new number rule fails the test until it is
    // added to the map.
    return fields.at(field)(record);
}

// Sends three texts through synchronisation for each number rule and expects the rule's fallback,
// lower limit and upper limit in the record. For var_w these are 1080, 200 and 4000.
TEST(FormFieldRules, FallbacksAndRangesAreTheOnesSynchronisationUses) {
    int numbers = 0;
    for (const FieldRule& rule : form_field_rules()) {
        // Colours are stored as text and have no entry in stored().
        if (rule.kind == FieldKind::Colour) continue;
        ++numbers;
        SCOPED_TRACE(rule.name.toStdString());
        EXPECT_FALSE(rule.hint.isEmpty());
        StickerConfig record;
        FormValues form;
        form_from_cfg(record, form);
        // Changes just the field under test; the rest of the form keeps what the default record
        // gave it.
        const auto sync_with = [&](const QString& text) {
            form.set_text(rule.name, text);
            sync_cfg_from_form(form, record);
            return stored(record, rule.name);
        };
        EXPECT_EQ(sync_with(QStringLiteral("?")), rule.fallback);
        // The probes must lie beyond the limits of each rule, or the number would be stored as
        // typed and not clamped.
        EXPECT_EQ(sync_with(QStringLiteral("-99999")), rule.lo);
        EXPECT_EQ(sync_with(QStringLiteral("99999")), rule.hi);
        // The hint names the range as "lo–hi".
        EXPECT_TRUE(rule.hint.contains(QStringLiteral("%1–%2").arg(rule.lo).arg(rule.hi))) << rule.hint.toStdString();
    }
    // Equals the number of entries in stored(). Without it the loop would also pass if rules went
    // missing from the table.
    EXPECT_EQ(numbers, 22);
}

}  // namespace
}  // namespace lt
