// The form's history: one step per commit of what changed, back and forth, a limit on the
// steps kept, the values it never records, and how a step remembers writing the file.
#include "settings/form_history.h"
#include "settings/form_init.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

TEST(FormHistory, StepsGoBackAndForthAndANewChangeDropsTheRedoSteps) {
    FormValues form = default_form_values();
    FormHistory history(form, {QStringLiteral("var_txt_dir")});
    const auto start = form.all();

    form.set_text("var_main_xr", "0.1000");
    form.set_text("var_main_yr", "0.2000");
    EXPECT_TRUE(history.commit(StepWrite::Synced));  // a drag: two fields, one step
    form.set_text("var_main_color", "#FFD700");
    EXPECT_TRUE(history.commit());
    EXPECT_FALSE(history.commit()) << "nothing changed since";
    form.set_text("var_txt_dir", "/别处");  // never recorded
    EXPECT_FALSE(history.commit());
    const auto after = form.all();

    const auto colour = history.undo();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->write, StepWrite::None);
    EXPECT_EQ(form.text("var_main_color"), start.at("var_main_color"));
    const auto drag = history.undo();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->write, StepWrite::Synced);
    EXPECT_EQ(drag->changes.size(), 2u);
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(form.text("var_main_xr"), start.at("var_main_xr"));
    EXPECT_EQ(form.text("var_txt_dir"), QStringLiteral("/别处"));

    history.redo();
    history.redo();
    EXPECT_EQ(form.all(), after);

    history.undo();
    form.set_text("var_seal", "印");  // a new change: the colour step cannot come back
    history.commit();
    EXPECT_FALSE(history.can_redo());
    EXPECT_FALSE(history.redo());
}

TEST(FormHistory, AChangeUnderWayIsCommittedBeforeAnUndoAndTakenBack) {
    FormValues form = default_form_values();
    FormHistory history(form, {});
    form.set_text("var_main_size", "2");
    form.set_text("var_main_size", "22");
    form.set_text("var_main_size", "220");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(form.text("var_main_size"), QStringLiteral("160"));
    EXPECT_EQ(history.redo_count(), 1u);
}

TEST(FormHistory, KeepsItsLimitOfStepsDroppingTheOldest) {
    FormValues form = default_form_values();
    FormHistory history(form, {}, 150);
    for (int i = 0; i < 200; ++i) {
        form.set_text("var_seal_w", QString::number(21 + i));
        history.commit();
    }
    EXPECT_EQ(history.undo_count(), 150u);
    while (history.undo()) {
    }
    EXPECT_EQ(form.text("var_seal_w"), QStringLiteral("70"));  // the oldest 50 steps are gone
}

TEST(FormHistory, ASizeAppliedAfterTypingWritesWithTheTypedStep) {
    FormValues form = default_form_values();
    FormHistory history(form, {});
    form.set_text("var_w", "720");
    history.commit();
    history.add_write_to_last(StepWrite::CanvasSize, {"var_w", "var_h"});
    form.set_text("var_main_color", "#000000");
    history.commit();
    history.add_write_to_last(StepWrite::CanvasSize, {"var_w", "var_h"});  // the colour stays unwritten
    EXPECT_EQ(history.undo()->write, StepWrite::None);
    EXPECT_EQ(history.undo()->write, StepWrite::CanvasSize);
}

}  // namespace
}  // namespace lt
