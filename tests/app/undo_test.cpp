// Undo and redo in the window: every change the user makes to the form is one step, Ctrl+Z
// puts the form back and Ctrl+Y or Ctrl+Shift+Z puts it forward again, refreshing the preview
// and writing the settings file exactly when the change itself wrote it.

#include "app/undo_binding.h"
#include "app_fixture.h"
#include "app/preview_canvas.h"
#include "app/preview_controller.h"
#include "settings/style_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>

namespace lt::test {
namespace {

// Simulated keys and clicks change the form, and its whole value map is compared before the
// change, after undo and after redo. The tests begin with start_with_a_title, which creates the
// window that the other helpers reach into. A settings write is detected by deleting the file
// first and looking whether it exists afterwards, so forget_cfg_file has to come before the step
// being judged. The counter refreshes is fed by a wrapper around the context's refresh callback
// and is reset by the test body.
class UndoTest : public AppTest {
protected:
    QTemporaryDir tmp;
    // Stays at 0 until counting_refreshes has put its wrapper in place, and afterwards grows until
    // a test resets it.
    int refreshes = 0;

    void start_with_a_title() {
        ASSERT_TRUE(tmp.isValid());
        // The style file is written before the window starts, and its colour gives the style case
        // below something to change in the form.
        StickerConfig style = store_with_a_title(StickerConfig{}, tmp);
        style.main_color = QStringLiteral("#FFE000");
        style.main_size = 120;
        ASSERT_TRUE(write_style_file(home.file(QStringLiteral(".title_sticker_cn_styles/金.json")), style));
        start_shown();
        // Shortcuts and keyboard focus work only in an active window, and activation arrives
        // asynchronously, so the helper waits for it.
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    }

    // Returned by value, so a result kept by a test remains a snapshot while the form moves on.
    std::map<QString, QString> values() const { return app->context().form.all(); }
    bool cfg_written() const { return QFileInfo::exists(cfg_file()); }
    // Removing a file that does not exist merely returns false, so this can be called whether or
    // not a step wrote anything.
    void forget_cfg_file() { QFile::remove(cfg_file()); }
    template <class W>
    W* named(const char* name) { return find<W>(QString::fromLatin1(name)); }

    // Copies the callback before replacing it, since a lambda calling ctx.refresh_preview itself
    // would recurse without end. The real refresh still runs. Call it once per window: a second
    // wrapper would count each refresh twice.
    void counting_refreshes() {
        auto& ctx = app->context();
        const auto real = ctx.refresh_preview;
        ctx.refresh_preview = [this, real] {
            ++refreshes;
            real();
        };
    }

    // Drags the main title in the open preview by (dx, dy) points of its canvas.
    void drag_main_title(QPoint by) {
        PreviewController& p = app->preview();
        const auto box = p.overlay_meta()->main_box;
        ASSERT_TRUE(box);
        // The box is in canvas units, and scale_total turns its middle into view pixels, rounded
        // up. With x0 = 10, x1 = 31 and a scale of 0.5 the press lands at 20.5 * 0.5 = 10.25, so
        // at 11.
        const double s = p.preview_transform()->scale_total;
        const QPoint press(static_cast<int>(std::ceil((box->x0 + box->x1) / 2 * s)),
                           static_cast<int>(std::ceil((box->y0 + box->y1) / 2 * s)));
        QWidget* view = p.canvas()->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, press);
        QTest::mouseMove(view, press + by);
        QTest::mouseRelease(view, Qt::LeftButton, {}, press + by);
    }
};

// One user action with what it should leave behind. field indexes the form's value map, while key
// names the same value in the settings JSON and is looked up only in rows where writes is true.
struct ChangeCase {
    const char* what;
    std::function<void()> make;
    bool writes;                // the change itself wrote the settings file
    const char* field;          // a value it changes ...
    const char* key;            // ... and the settings key that stores it
};

TEST_F(UndoTest, EveryKindOfChangeIsOneStepBackAndForthWritingAsTheChangeDid) {
    start_with_a_title();
    // The drag case needs this window's canvas, and the closing loop sends its keys here.
    app->preview().open_preview_window();
    ASSERT_NE(app->preview().preview_window(), nullptr);
    counting_refreshes();

    // The cases run in order in one window and each ends redone, so their steps pile up for the
    // loop at the end.
    const ChangeCase cases[] = {
        {"typed",
         [this] {
             QLineEdit* size = named<QLineEdit>("var_main_size");
             size->setFocus();
             // With the old text selected, the typed 220 replaces 160 instead of being added to
             // it. Tab then moves the focus away and ends the edit.
             size->selectAll();
             QTest::keyClicks(size, QStringLiteral("220"));  // three keys, one step
             QTest::keyClick(size, Qt::Key_Tab);
         },
         false, "var_main_size", "main_size"},
        {"typed frame time",
         [this] {
             QLineEdit* time = named<QLineEdit>("var_bg_time");
             time->setFocus();
             time->selectAll();
             QTest::keyClicks(time, QStringLiteral("2.5"));
             QTest::keyClick(time, Qt::Key_Tab);
         },
         false, "var_bg_time", "preview_bg_time"},
        {"drag", [this] { drag_main_title(QPoint(20, 30)); }, true, "var_main_yr", "main_y_ratio"},
        {"style",
         [this] {
             auto* combo = named<QComboBox>("cbo_style");
             combo->setCurrentIndex(0);
             // Setting the index from code does not emit textActivated, which Qt reserves for a
             // choice by the user, so it is emitted by hand.
             emit combo->textActivated(combo->currentText());
         },
         true, "var_main_color", "main_color"},
        {"preset",
         [this] {
             auto* combo = named<QComboBox>("cbo_canvas");
             combo->setCurrentIndex(4);  // 720x720 方形
             emit combo->textActivated(combo->currentText());
         },
         true, "var_w", "canvas_w"},
        {"quick centre", [this] { QTest::mouseClick(named<QPushButton>("btn_center_bottom_y"), Qt::LeftButton); },
         true, "var_bottom_yr", "bottom_y_ratio"},
        {"colour",
         [this] {
             ui.color_answers.push_back(QStringLiteral("#12ab34"));
             QTest::mouseClick(named<QPushButton>("btn_pick_color_main_stroke_color"), Qt::LeftButton);
         },
         false, "var_main_stroke_color", "main_stroke_color"},
        {"check box", [this] { QTest::mouseClick(named<QCheckBox>("var_main_shadow"), Qt::LeftButton); }, false,
         "var_main_shadow", "main_shadow"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = values();
        forget_cfg_file();
        c.make();
        const auto after = values();
        // Without a real change the undo comparisons below would pass while showing nothing.
        ASSERT_NE(after.at(c.field), before.at(c.field));
        EXPECT_EQ(cfg_written(), c.writes);

        forget_cfg_file();
        // The change may have refreshed the preview too. Starting from zero here leaves only the
        // undo's single refresh to count.
        refreshes = 0;
        QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(values(), before);
        // The stored value and the text on screen are separate, so the field itself is checked as
        // well.
        EXPECT_EQ(named<QLineEdit>("var_main_size")->text(), before.at("var_main_size"));
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(cfg_written(), c.writes);
        if (c.writes) {
            // The file holds the value put back.
            const QJsonValue v = QJsonDocument::fromJson(read_file(cfg_file())).object().value(QString::fromLatin1(c.key));
            // The form holds text, but the JSON may hold a number. For the preset case the stored
            // 1080 is compared with the form's "1080" converted to a double.
            if (v.isString()) {
                EXPECT_EQ(v.toString(), before.at(c.field));
            } else {
                EXPECT_DOUBLE_EQ(v.toDouble(), before.at(c.field).toDouble());
            }
        }

        forget_cfg_file();
        QTest::keyClick(app.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(values(), after);
        EXPECT_EQ(cfg_written(), c.writes);

        // The redo above left nothing to redo, so one more undo is needed before the second
        // shortcut can be tried.
        QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(values(), after);
    }

    // All of them, back to the start one step at a time, from the preview window too.
    QWidget* preview = app->preview().preview_window();
    // Eight cases take eight undos. Had the three typed digits made three steps, the history would
    // not be empty afterwards.
    for (std::size_t i = 0; i < std::size(cases); ++i) QTest::keyClick(preview, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(values().at("var_main_size"), QStringLiteral("160"));
    EXPECT_EQ(values().at("var_w"), QStringLiteral("1080"));
    EXPECT_FALSE(app->undo().history().can_undo());
}

TEST_F(UndoTest, ClearAndDeleteOnTheListAreStepsAndAnUndoShowsWhatItChanged) {
    // Written before the window starts, so that the list opens with two rows.
    write_file(tmp.filePath(QStringLiteral("稿件/第2集.txt")), "明月几时有\n");
    start_with_a_title();
    auto* list = named<QListWidget>("lst");
    const QStringList both{QStringLiteral("第1集.txt：第1集"), QStringLiteral("第2集.txt：第2集")};
    auto rows = [&] { return ui.rows; };
    ASSERT_EQ(rows(), both);
    auto* use_name = named<QCheckBox>("var_use_txt_name");
    QTest::mouseClick(use_name, Qt::LeftButton);  // an earlier change, which the undo of 清空 leaves alone
    ASSERT_EQ(rows(), (QStringList{QStringLiteral("第1集.txt：山河故人"), QStringLiteral("第2集.txt：明月几时有")}));
    const QStringList by_lines = rows();

    // Both cases start from by_lines and end undone, which is why the second still finds the full
    // list.
    const struct {
        const char* what;
        std::function<void()> make;
        QStringList after;
    } cases[] = {
        {"清空", [this] { QTest::mouseClick(named<QPushButton>("btn_clear_txt_list"), Qt::LeftButton); }, {}},
        {"Delete",
         [&] {
             list->setFocus();
             // The recording desktop answers which row is selected, so Delete takes the first
             // title and leaves the second.
             ui.selected_row = 0;
             QTest::keyClick(list, Qt::Key_Delete);
         },
         {QStringLiteral("第2集.txt：明月几时有")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(rows(), c.after);
        // Cleared so that the comparison below sees nothing but the line the undo writes.
        ui.log.clear();
        QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(rows(), by_lines);
        EXPECT_FALSE(use_name->isChecked());
        EXPECT_EQ(ui.log, QStringList{QStringLiteral("[撤销] 标题列表（共 2 个）")});
        QTest::keyClick(app.get(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(rows(), c.after);
        QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(rows(), by_lines);
    }

    // The earlier change comes back next, on the check box itself, tinted, the rows following it.
    QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(use_name->isChecked());
    // A property that was never set reads as an invalid QVariant, which converts to false, so the
    // undo must have set it.
    EXPECT_TRUE(use_name->property("undone_flash").toBool());
    EXPECT_EQ(rows(), both);
}

TEST_F(UndoTest, AHundredStepsAndMoreGoBackAndAChangeDropsWhatCouldBeRedone) {
    start_with_a_title();
    QLineEdit* seal = named<QLineEdit>("var_seal_w");
    const QString first = seal->text();
    // Return ends each edit, giving 120 separate steps with the values 30 to 149. If only the last
    // hundred were kept, undoing would stop at 49 instead of reaching the first text.
    for (int i = 0; i < 120; ++i) {
        seal->setFocus();
        seal->selectAll();
        QTest::keyClicks(seal, QString::number(30 + i));
        QTest::keyClick(seal, Qt::Key_Return);
    }
    for (int i = 0; i < 120; ++i) QTest::keyClick(app.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(seal->text(), first);
    QTest::keyClick(app.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(seal->text(), QStringLiteral("30"));

    // After one redo 119 steps could still be redone. A fresh change discards them, so the next
    // Ctrl+Y leaves 30 in place and does not bring 31.
    QTest::mouseClick(named<QCheckBox>("var_bottom_shadow"), Qt::LeftButton);
    EXPECT_FALSE(app->undo().history().can_redo());
    QTest::keyClick(app.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(seal->text(), QStringLiteral("30"));
}

TEST_F(UndoTest, CtrlZInAFieldUndoesTheFormNotJustTheField) {
    start_with_a_title();
    QLineEdit* colour = named<QLineEdit>("var_main_color");
    const QString first = colour->text();
    colour->setFocus();
    colour->selectAll();
    QTest::keyClicks(colour, QStringLiteral("#FFD700"));
    // A QLineEdit has an undo of its own on this key. The focus has not left the field, so the
    // edit is still open when it is taken back, and field and form must agree afterwards.
    QTest::keyClick(colour, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(colour->text(), first);
    EXPECT_EQ(form("var_main_color"), first);
    QTest::keyClick(colour, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form("var_main_color"), QStringLiteral("#FFD700"));
}

}  // namespace
}  // namespace lt::test
