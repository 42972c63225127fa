/*
 * Lays out the main window's controls on two widgets, the form on one and the run row with the log
 * on the other, and returns pointers to many of them. build_main_form calls the add_ functions
 * from top to bottom. They take their controls from a shared Builder, which ties a field to its
 * form value through the binder while creating it, so no later step copies values in. The
 * parameter fields go through ParamGrid, which turns a row, a column and a gap into a grid cell.
 * Qt parents own the widgets, and no button gets its action here.
 */
#include "app/main_form.h"

#include "widgets/char_units.h"
#include "widgets/dropdown.h"
#include "app/field_check.h"
#include "app/form_binder.h"
#include "render/font_families.h"
#include "settings/form_field_rules.h"
#include "settings/form_init.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lt {

namespace {

// The log asks for eight lines but, unlike the other rows, may give some up on a small screen,
// down to the latest three.
class LogView : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Only the heights are replaced; the widths stay Qt's own. A layout aims for the eight-line
    // height and may squeeze the view down to minimumSizeHint(), but not below it.
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), height_for(8)}; }
    QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), height_for(3)}; }

private:
    // Adds the document margin and the frame, top and bottom, to the text lines, since both take
    // height from the viewport. With a line spacing of 16, a margin of 4 and a frame of 1, eight
    // lines need 128 + 8 + 2 = 138 pixels and three need 48 + 8 + 2 = 58. No room is counted for a
    // horizontal scroll bar; add_log wraps the text at the widget's width, so none is needed.
    int height_for(int lines) const {
        const int text_h = lines * fontMetrics().lineSpacing() + 2 * static_cast<int>(document()->documentMargin());
        return text_h + 2 * frameWidth();
    }
};

// Pixels left free on either side of a control in its grid cell. The grid itself has no spacing,
// so the distance between two neighbours is the right gap of one plus the left gap of the next.
struct Gap {
    int left = 0;
    int right = 0;
};

// Creates controls as children of the page and gives them their object name, accessible name and
// binding in one step. It places nothing: the caller must add the result to a layout, or the
// control stays unplaced on the page. It holds only a pointer and a reference, so it can be a
// local that ends once the form is built, while the widgets live on under their parent.
class Builder {
public:
    Builder(QWidget* page, FormBinder& binder) : page_(page), binder_(binder) {}

    QWidget* page() const { return page_; }
    QLabel* label(const QString& text) { return new QLabel(text, page_); }

    // The form value's name and the widget's object name are separate here, because a few fields,
    // such as ent_out with var_out_dir, use different ones. A chars of 0 leaves the width to the
    // layout, which suits fields that stretch over their row. Readability feedback is attached
    // only when a rule exists for the value; a null rule is normal and means the field goes
    // without it.
    QLineEdit* entry(const QString& object_name, const QString& value, const QString& accessible, int chars = 0) {
        auto* e = new QLineEdit(page_);
        e->setObjectName(object_name);
        e->setAccessibleName(accessible);
        binder_.bind(e, value);
        if (chars > 0) set_width_chars(e, chars);
        if (const FieldRule* rule = form_field_rule(value)) show_field_readability(e, *rule);
        return e;
    }
    // The value's name doubles as the object name. With three arguments the type of the last one
    // picks the overload: a number is a width and lands here, while a string is the accessible
    // name and selects the version with a separate object name.
    QLineEdit* entry(const QString& value, const QString& accessible, int chars = 0) {
        return entry(value, value, accessible, chars);
    }
    // A font field: the family's name shown, the font's file (and face) stored.
    QLineEdit* font_entry(const QString& value, const QString& accessible) {
        // Unlike entry(), this sets no width and looks up no field rule. The two functions passed
        // to bind() convert in opposite directions, so they must stay a pair: swapping them would
        // store the shown name and display the stored file.
        auto* e = new QLineEdit(page_);
        e->setObjectName(value);
        e->setAccessibleName(accessible);
        binder_.bind(e, value, font_field_shown, font_field_from_shown);
        return e;
    }

    // The description serves as both accessible name and tooltip; without one, the caption is the
    // accessible name and there is no tooltip. Callers that want a longer tooltip set it
    // afterwards, which replaces the tooltip but leaves the accessible name as it is.
    QPushButton* button(const QString& text, const QString& object_name, int chars = 0, const QString& description = {}) {
        auto* b = new QPushButton(text, page_);
        b->setObjectName(object_name);
        // A description tells apart the buttons that share a word ("选择", "清空", "取色").
        b->setAccessibleName(description.isEmpty() ? text : description);
        if (!description.isEmpty()) b->setToolTip(description);
        // Inside a dialog, Qt lets Enter press an auto-default button. Turning this off keeps
        // Enter in a field from setting off an action there.
        b->setAutoDefault(false);
        if (chars > 0) set_width_chars(b, chars);
        return b;
    }

    QCheckBox* check(const QString& text, const QString& value) {
        auto* c = new QCheckBox(text, page_);
        c->setObjectName(value);
        c->setAccessibleName(text);
        binder_.bind(c, value);
        return c;
    }

    // The items are in place before the binding, because bind() shows the stored text at once and
    // can then match it to an item.
    QComboBox* combo(const QString& object_name, const QStringList& items, const QString& value,
                     const QString& accessible, int chars) {
        auto* c = new_dropdown(page_, object_name, accessible, items);
        binder_.bind(c, value);
        set_width_chars(c, chars);
        return c;
    }

private:
    QWidget* page_;
    FormBinder& binder_;
};

// Spacing and margins are zero so that the distances in a row are just the addSpacing() calls; the
// style's own spacing would otherwise be added to them. The layout has no parent yet, so the
// caller must pass it to addLayout(), which also moves the row's widgets under the widget that
// owns the outer layout.
QHBoxLayout* row_layout() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

// Passing the frame to the constructor installs the layout on it, so a frame can go through here
// only once: Qt refuses a second layout on the same widget.
QVBoxLayout* frame_layout(QGroupBox* frame, int left, int top, int right, int bottom) {
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(left, top, right, bottom);
    v->setSpacing(0);
    return v;
}

// Puts a control into a grid cell with its gaps. A control that does not stretch keeps its
// natural width at the cell's left edge.
void put(QGridLayout* grid, int row, int col, QWidget* w, Gap gap, int top, int span = 1, bool stretch = false) {
    // The gaps become the margins of a small layout around the control, because a grid has one
    // spacing for all its columns and these differ from cell to cell. For example, a gap of {6,
    // 14} with top 8 puts the control 6 pixels from the left edge of its cell, 14 from the right
    // and 8 below the row above.
    auto* cell = row_layout();
    cell->setContentsMargins(gap.left, top, gap.right, 0);
    // Without an alignment the control fills the cell, which is what the font fields want. With
    // one, it keeps its size hint even where another row has made the column wider.
    if (stretch) cell->addWidget(w);
    else cell->addWidget(w, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(cell, row, col, 1, span);
}

// The gap above each row of the parameter grid.
int row_top(int row) {
    // The first row needs no gap, as the direction row above the grid already ends with 8 pixels
    // of spacing. Because the gap depends on the row alone, cells of the same row start at the
    // same height and their controls line up.
    if (row == 0) return 0;
    if (row == 8) return 6;
    if (row == 10) return 2;
    return 8;
}

// The output folder: its field, 选择 and 自动.
void add_output_row(Builder& b, MainForm& f, QVBoxLayout* outer) {
    auto* row = row_layout();
    row->addWidget(b.label(QStringLiteral("输出目录：")));
    row->addSpacing(6);
    f.ent_out = b.entry(QStringLiteral("ent_out"), QStringLiteral("var_out_dir"), QStringLiteral("输出目录"));
    // The stretch of 1 gives the field the spare width of the row; the label and buttons have none
    // and keep their natural size.
    row->addWidget(f.ent_out, 1);
    row->addSpacing(6);
    f.btn_pick_out_dir = b.button(QStringLiteral("选择"), QStringLiteral("btn_pick_out_dir"), 6, QStringLiteral("选择输出目录"));
    row->addWidget(f.btn_pick_out_dir);
    row->addSpacing(6);
    f.btn_restore_auto_output = b.button(QStringLiteral("自动"), QStringLiteral("btn_restore_auto_output"), 6,
                                         QStringLiteral("输出目录自动跟随TXT目录"));
    row->addWidget(f.btn_restore_auto_output);
    outer->addLayout(row);
}

// A path field stretching over its row after its label, with its 选择 and 清空 buttons.
struct PathField {
    // Raw pointers to widgets owned by their Qt parent. The struct only carries three results back
    // to the caller, which copies them into MainForm.
    QLineEdit* entry = nullptr;
    QPushButton* pick = nullptr;
    QPushButton* clear = nullptr;
};
PathField add_path_field(Builder& b, QHBoxLayout* row, const QString& label, const QString& object_name,
                         const QString& value, const QString& key, const QString& pick_description,
                         const QString& clear_description) {
    row->addWidget(b.label(label + QStringLiteral("：")));
    row->addSpacing(6);
    PathField field;
    field.entry = b.entry(object_name, value, label);
    row->addWidget(field.entry, 1);
    row->addSpacing(6);
    // The key completes both object names: "bg" gives btn_pick_bg and btn_clear_bg. Two path rows
    // with the same key would end up with buttons of the same name.
    field.pick = b.button(QStringLiteral("选择"), QStringLiteral("btn_pick_") + key, 6, pick_description);
    row->addWidget(field.pick);
    row->addSpacing(6);
    field.clear = b.button(QStringLiteral("清空"), QStringLiteral("btn_clear_") + key, 6, clear_description);
    row->addWidget(field.clear);
    return field;
}

// A short number field after its label, a gap before the label.
QLineEdit* add_number_field(Builder& b, QHBoxLayout* row, const QString& label, const QString& value, int chars) {
    // The gap comes first so that the field can be appended straight after whatever the row
    // already holds, as the two fields at the end of the video row are.
    row->addSpacing(12);
    row->addWidget(b.label(label + QStringLiteral("：")));
    row->addSpacing(6);
    QLineEdit* entry = b.entry(value, label, chars);
    row->addWidget(entry);
    return entry;
}

// The preview background picture.
void add_background_row(Builder& b, MainForm& f, QVBoxLayout* outer) {
    auto* row = row_layout();
    const PathField bg = add_path_field(b, row, QStringLiteral("预览背景(可选)"), QStringLiteral("ent_bg"), QStringLiteral("var_bg"),
                                        QStringLiteral("bg"), QStringLiteral("选择预览背景图片"), QStringLiteral("清空预览背景"));
    f.ent_bg = bg.entry;
    f.btn_pick_bg = bg.pick;
    f.btn_clear_bg = bg.clear;
    f.ent_bg_time = add_number_field(b, row, QStringLiteral("背景帧时间(秒)"), QStringLiteral("var_bg_time"), 6);
    outer->addLayout(row);
}

// The video folder whose clips get the titles burned in, and how long the title stays.
void add_video_row(Builder& b, MainForm& f, QVBoxLayout* outer) {
    auto* row = row_layout();
    // This path field uses var_video_dir both as its object name and as its form value, whereas
    // the background field is called ent_bg and stores to var_bg. A lookup by object name has to
    // follow that difference.
    const PathField clips = add_path_field(b, row, QStringLiteral("视频文件夹(可选)"), QStringLiteral("var_video_dir"),
                                           QStringLiteral("var_video_dir"), QStringLiteral("video_dir"),
                                           QStringLiteral("选择视频文件夹"), QStringLiteral("清空视频文件夹"));
    f.ent_video_dir = clips.entry;
    f.btn_pick_video_dir = clips.pick;
    f.btn_clear_video_dir = clips.clear;
    f.ent_video_dir->setToolTip(
        QStringLiteral("与标题同名的视频（.mp4 .mov .m4v .mkv .webm）所在的文件夹；设置后生成时把标题写进视频开头，"
                       "另存为 输出目录/标题名.mp4"));
    f.ent_opening = add_number_field(b, row, QStringLiteral("片头时长(秒)"), QStringLiteral("var_opening"), 5);
    f.ent_fade = add_number_field(b, row, QStringLiteral("淡出(秒)"), QStringLiteral("var_fade"), 5);
    row->addSpacing(12);
    f.chk_reencode_all = b.check(QStringLiteral("整段重编码"), QStringLiteral("var_reencode_all"));
    f.chk_reencode_all->setToolTip(QStringLiteral("整段视频重新编码，不只重编码开头几秒（更慢，适合开头拼接后播放有问题的视频）"));
    row->addWidget(f.chk_reencode_all);
    outer->addLayout(row);
}

// The canvas size, and the saved styles beside it.
void add_canvas_row(Builder& b, MainForm& f, QVBoxLayout* outer) {
    QWidget* page = b.page();
    auto* row = row_layout();
    row->addWidget(b.label(QStringLiteral("画布尺寸：")));
    row->addSpacing(6);
    // The choices come from the config field itself, not from a list kept here, so the dropdown
    // offers what the field declares. The directions and column modes further down are filled the
    // same way.
    f.cbo_canvas = b.combo(QStringLiteral("cbo_canvas"), cfg_field(&StickerConfig::canvas_preset).choices(), QStringLiteral("var_canvas_preset"),
                           QStringLiteral("画布尺寸"), 14);
    row->addWidget(f.cbo_canvas);
    row->addSpacing(6);
    f.cbo_canvas->setToolTip(QStringLiteral("常用画布尺寸（宽x高，像素）；选中即应用"));
    f.ent_w = b.entry(QStringLiteral("var_w"), QStringLiteral("画布尺寸 w"), 7);
    row->addWidget(f.ent_w);
    row->addSpacing(4);
    row->addWidget(b.label(QStringLiteral("x")));
    row->addSpacing(4);
    f.ent_h = b.entry(QStringLiteral("var_h"), QStringLiteral("画布尺寸 h"), 7);
    row->addWidget(f.ent_h);
    row->addSpacing(10);
    f.btn_apply_canvas_size = b.button(QStringLiteral("应用尺寸"), QStringLiteral("btn_apply_canvas_size"), 8);
    f.btn_apply_canvas_size->setToolTip(QStringLiteral("按宽和高应用画布尺寸（在宽或高里按回车也可）"));
    row->addWidget(f.btn_apply_canvas_size);
    // Takes up the spare width between the two groups, so the canvas controls stay at the left and
    // the style controls at the right as the window widens.
    row->addStretch(1);
    // The look as a whole, beside the canvas it includes: choosing a saved style fills the
    // form. It shares the row so the window needs no extra height on a small screen.
    row->addSpacing(12);
    row->addWidget(b.label(QStringLiteral("样式：")));
    row->addSpacing(6);
    // Made without the Builder's combo() because it belongs to no form value: it is not bound and
    // starts without items. Choosing an entry here therefore stores nothing by itself.
    f.cbo_style = new_dropdown(page, QStringLiteral("cbo_style"), QStringLiteral("样式"));
    set_width_chars(f.cbo_style, 16);
    f.cbo_style->setToolTip(QStringLiteral("已保存的样式；选中即把样式填入参数、刷新预览并保存为默认"));
    row->addWidget(f.cbo_style);
    row->addSpacing(6);
    f.btn_save_style = b.button(QStringLiteral("存为样式…"), QStringLiteral("btn_save_style"), 0,
                                QStringLiteral("把当前参数存为命名样式"));
    // Replaces the shorter tooltip set by button(); the description passed there remains as the
    // accessible name. The delete and about buttons below do the same.
    f.btn_save_style->setToolTip(QStringLiteral("把当前的字体、字号、颜色、位置、印章、画布等存为命名样式（不含目录与裂变设置）"));
    row->addWidget(f.btn_save_style);
    row->addSpacing(6);
    f.btn_delete_style = b.button(QStringLiteral("删除"), QStringLiteral("btn_delete_style"), 6,
                                  QStringLiteral("删除所选样式"));
    f.btn_delete_style->setToolTip(QStringLiteral("删除下拉框中所选的样式（会先确认）"));
    row->addWidget(f.btn_delete_style);
    // 关于 ends the row: a menu bar would take height the form's rows need.
    row->addSpacing(12);
    f.btn_about = b.button(QStringLiteral("关于"), QStringLiteral("btn_about"), 6, QStringLiteral("关于澜亭字幕坊"));
    f.btn_about->setToolTip(QStringLiteral("版本、设置与样式的存放位置、随附组件的许可"));
    row->addWidget(f.btn_about);
    outer->addLayout(row);
}

// The title list with its buttons, count and drop hint.
void add_title_list(Builder& b, MainForm& f, QVBoxLayout* outer) {
    QWidget* page = b.page();
    auto* frame = new QGroupBox(QStringLiteral("TXT列表（第1行=主标题，第2行=副标题可选）"), page);
    frame->setObjectName(QStringLiteral("frame_txt"));
    auto* v = frame_layout(frame, 10, 8, 10, 8);

    auto* bar = row_layout();
    // These buttons are created on the page, not on the frame. Adding the bar to the frame's
    // layout below moves them into the group box.
    f.btn_pick_txt_files = b.button(QStringLiteral("选择文件"), QStringLiteral("btn_pick_txt_files"), 8,
                                    QStringLiteral("选择TXT文件"));
    bar->addWidget(f.btn_pick_txt_files);
    bar->addSpacing(6);
    f.btn_pick_txt_folder = b.button(QStringLiteral("选择文件夹"), QStringLiteral("btn_pick_txt_folder"), 10,
                                     QStringLiteral("选择TXT文件夹"));
    bar->addWidget(f.btn_pick_txt_folder);
    bar->addSpacing(12);
    f.btn_clear_txt_list = b.button(QStringLiteral("清空"), QStringLiteral("btn_clear_txt_list"), 6,
                                    QStringLiteral("清空TXT列表"));
    bar->addWidget(f.btn_clear_txt_list);
    bar->addStretch(1);
    // Starts empty, as no titles are listed yet while the form is being built. The stretch before
    // it keeps the count at the right end of the bar.
    f.lbl_txt_count = b.label(QString());
    f.lbl_txt_count->setObjectName(QStringLiteral("lbl_txt_count"));
    f.lbl_txt_count->setAccessibleName(QStringLiteral("TXT数量"));
    bar->addWidget(f.lbl_txt_count);
    v->addLayout(bar);
    v->addSpacing(6);

    f.lst = new QListWidget(frame);
    f.lst->setObjectName(QStringLiteral("lst"));
    f.lst->setAccessibleName(QStringLiteral("TXT列表"));
    // Ctrl and Shift clicks and Ctrl+A select several entries, for "生成所选" and Delete.
    f.lst->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A bar that is always there keeps the width for the entries the same whether or not the list
    // overflows its five lines.
    f.lst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    set_height_lines(f.lst, 5);
    v->addWidget(f.lst);
    v->addSpacing(6);

    f.lbl_drop_hint = b.label(drop_hint_text());
    f.lbl_drop_hint->setObjectName(QStringLiteral("lbl_drop_hint"));
    v->addWidget(f.lbl_drop_hint, 0, Qt::AlignLeft);
    outer->addWidget(frame);
}

// The parameters: what is generated, the direction, and the grid of fields.
// What is generated, and the main title's direction.
void add_parts_and_direction(Builder& b, MainForm& f, QVBoxLayout* v) {
    auto* content = row_layout();
    content->addWidget(b.label(QStringLiteral("生成内容：")));
    content->addSpacing(6);
    // These checks are bound as they are created, so they show the stored choices at once and need
    // no initial state set here.
    f.chk_draw_main = b.check(QStringLiteral("主标题"), QStringLiteral("var_draw_main"));
    content->addWidget(f.chk_draw_main);
    content->addSpacing(12);
    f.chk_draw_bottom = b.check(QStringLiteral("底部条"), QStringLiteral("var_draw_bottom"));
    content->addWidget(f.chk_draw_bottom);
    content->addSpacing(12);
    f.chk_use_txt_name = b.check(QStringLiteral("标题取TXT文件名"), QStringLiteral("var_use_txt_name"));
    content->addWidget(f.chk_use_txt_name);
    content->addStretch(1);
    v->addLayout(content);
    v->addSpacing(8);

    auto* layout_row = row_layout();
    layout_row->addWidget(b.label(QStringLiteral("主标题方向：")));
    layout_row->addSpacing(6);
    f.cbo_main_layout = b.combo(QStringLiteral("cbo_main_layout"), cfg_field(&StickerConfig::main_layout).choices(),
                                QStringLiteral("var_main_layout"), QStringLiteral("主标题方向"), 6);
    f.cbo_main_layout->setToolTip(QStringLiteral("竖排：每行一字；横排：一行写完"));
    layout_row->addWidget(f.cbo_main_layout);
    layout_row->addSpacing(8);
    layout_row->addWidget(b.label(QStringLiteral("(竖排=逐字换行)")));
    layout_row->addSpacing(12);
    layout_row->addWidget(b.label(QStringLiteral("竖排分列：")));
    layout_row->addSpacing(6);
    f.cbo_main_columns = b.combo(QStringLiteral("cbo_main_columns"), cfg_field(&StickerConfig::main_columns).choices(), QStringLiteral("var_main_columns"),
                                 QStringLiteral("竖排分列"), 7);
    f.cbo_main_columns->setToolTip(
        QStringLiteral("竖排的长标题分几列，从右往左读：不分列=一列写完；按空格=空格隔开的每段一列；"
                       "自动=放不下时按词分成两到三列"));
    layout_row->addWidget(f.cbo_main_columns);
    layout_row->addStretch(1);
    v->addLayout(layout_row);
    v->addSpacing(8);
}

// The grid of parameter fields: each control in a cell with its gaps and the gap above its row.
struct ParamGrid {
    // A reference, so the Builder must outlive the grid helper; in add_parameters both last until
    // the function returns. The layout pointer is not owned either, as it belongs to the frame's
    // layout.
    Builder& b;
    QGridLayout* g;

    void put(int row, int col, QWidget* w, Gap gap = {}, int span = 1, bool stretch = false) {
        // The lt:: prefix is needed: inside the struct the member put() hides the free function,
        // and an unqualified call would not find the version that takes a grid.
        lt::put(g, row, col, w, gap, row_top(row), span, stretch);
    }
    void label(int row, int col, const QString& text, Gap gap = {}) { put(row, col, b.label(text), gap); }
    QLineEdit* entry(int row, int col, const QString& value, const QString& accessible, int chars, Gap gap) {
        QLineEdit* e = b.entry(value, accessible, chars);
        put(row, col, e, gap);
        return e;
    }
};

// The bottom bar's texts.
void add_tag_cells(ParamGrid& grid) {
    // The cells take columns 0 to 5 as three label and field pairs. MainForm is not passed in
    // because no pointer to these fields is kept; they can still be reached through the binder by
    // value name.
    grid.label(0, 0, QStringLiteral("底部左："));
    grid.entry(0, 1, QStringLiteral("var_left"), QStringLiteral("底部左"), 12, {6, 14});
    grid.label(0, 2, QStringLiteral("印章字："));
    grid.entry(0, 3, QStringLiteral("var_seal"), QStringLiteral("印章字"), 10, {6, 14})->setToolTip(QStringLiteral("印章上竖排的字；留空时为“拾光”"));
    grid.label(0, 4, QStringLiteral("底部右："));
    grid.entry(0, 5, QStringLiteral("var_right"), QStringLiteral("底部右"), 12, {6, 10});
}

// Fonts and sizes.
void add_font_cells(ParamGrid& grid, MainForm& f) {
    grid.label(1, 0, QStringLiteral("主标题字体："));
    // Adds the same tooltip to both font fields. It returns the field so that the call can sit
    // directly inside grid.put().
    auto font_entry = [&](const QString& value, const QString& accessible) {
        QLineEdit* e = grid.b.font_entry(value, accessible);
        e->setToolTip(QStringLiteral("已安装字体的名称，或字体文件（.ttf / .ttc / .otf）的完整路径；留空时用系统字体"));
        return e;
    };
    // Spans columns 1 to 3 and fills them, which leaves column 4 for the button. Column 1 is the
    // grid's stretching column, so a wider window gives these fields more room for long font
    // names.
    grid.put(1, 1, font_entry(QStringLiteral("var_main_font"), QStringLiteral("主标题字体")), {6, 6}, 3, true);
    f.btn_pick_main_font = grid.b.button(QStringLiteral("选择"), QStringLiteral("btn_pick_main_font"), 6,
                                         QStringLiteral("选择主标题字体"));
    grid.put(1, 4, f.btn_pick_main_font);
    grid.label(1, 5, QStringLiteral("主字号："), {12, 0});
    grid.entry(1, 6, QStringLiteral("var_main_size"), QStringLiteral("主字号"), 6, {6, 0});
    f.chk_main_auto_shrink = grid.b.check(QStringLiteral("主标题自动缩小"), QStringLiteral("var_main_auto_shrink"));
    f.chk_main_auto_shrink->setToolTip(
        QStringLiteral("主标题超出画布或压到底部条时，逐像素缩小主字号直到放下（不小于 20）"));
    // Spans columns 7 to 9. In column 7 alone, its long caption would widen the column that holds
    // the small colour buttons of rows 3 and 4.
    grid.put(1, 7, f.chk_main_auto_shrink, {10, 0}, 3);

    grid.label(2, 0, QStringLiteral("小字字体："));
    grid.put(2, 1, font_entry(QStringLiteral("var_small_font"), QStringLiteral("小字字体")), {6, 6}, 3, true);
    f.btn_pick_small_font = grid.b.button(QStringLiteral("选择"), QStringLiteral("btn_pick_small_font"), 6,
                                          QStringLiteral("选择小字字体"));
    grid.put(2, 4, f.btn_pick_small_font);
    grid.label(2, 5, QStringLiteral("小字号："), {12, 0});
    grid.entry(2, 6, QStringLiteral("var_small_size"), QStringLiteral("小字号"), 6, {6, 0});
}

// A 取色 button for a colour field.
QPushButton* colour_button(ParamGrid& grid, MainForm& f, const QString& value, const QString& description) {
    // mid(4) cuts the "var_" prefix, so var_seal_color gives btn_pick_color_seal_color. A value
    // name without a four-character prefix would lose part of its own name here.
    auto* button = grid.b.button(QStringLiteral("取色"), QStringLiteral("btn_pick_color_") + value.mid(4), 6, description);
    // Keeps the button together with the name of the value it is for, so that one handler can
    // serve the colour buttons by reading the pair.
    f.color_buttons.push_back({button, value});
    return button;
}

// Colours, strokes and alpha.
void add_colour_cells(ParamGrid& grid, MainForm& f) {
    auto color_button = [&](const QString& value, const QString& description) {
        return colour_button(grid, f, value, description);
    };

    // Row 3: main title colours
    grid.label(3, 0, QStringLiteral("主色："));
    // Rows 3 and 4 use the same columns 0 to 9 for the same kinds of control, so their fields and
    // buttons line up. Moving a cell in one row means moving its counterpart in the other.
    grid.entry(3, 1, QStringLiteral("var_main_color"), QStringLiteral("主色"), 10, {6, 4});
    grid.put(3, 2, color_button(QStringLiteral("var_main_color"), QStringLiteral("选择主色")));
    grid.label(3, 3, QStringLiteral("描边："), {12, 0});
    grid.entry(3, 4, QStringLiteral("var_main_stroke"), QStringLiteral("描边"), 5, {6, 10});
    grid.label(3, 5, QStringLiteral("描边色："));
    grid.entry(3, 6, QStringLiteral("var_main_stroke_color"), QStringLiteral("主标题描边色"), 10, {6, 4});
    grid.put(3, 7, color_button(QStringLiteral("var_main_stroke_color"), QStringLiteral("选择主标题描边色")));
    grid.label(3, 8, QStringLiteral("透明度(0~255)："), {12, 0});
    grid.entry(3, 9, QStringLiteral("var_main_color_alpha"), QStringLiteral("主标题透明度(0~255)"), 6, {6, 0});

    // Row 4: small text and bottom stroke colours
    grid.label(4, 0, QStringLiteral("小字色："));
    grid.entry(4, 1, QStringLiteral("var_small_color"), QStringLiteral("小字色"), 10, {6, 4});
    grid.put(4, 2, color_button(QStringLiteral("var_small_color"), QStringLiteral("选择小字色")));
    grid.label(4, 3, QStringLiteral("底描边宽："), {12, 0});
    grid.entry(4, 4, QStringLiteral("var_bottom_stroke"), QStringLiteral("底描边宽"), 4, {6, 10});
    grid.label(4, 5, QStringLiteral("描边色："));
    grid.entry(4, 6, QStringLiteral("var_bottom_stroke_color"), QStringLiteral("底部条描边色"), 10, {6, 4});
    grid.put(4, 7, color_button(QStringLiteral("var_bottom_stroke_color"), QStringLiteral("选择底部条描边色")));
    grid.label(4, 8, QStringLiteral("透明度(0~255)："), {12, 0});
    grid.entry(4, 9, QStringLiteral("var_bottom_stroke_alpha"), QStringLiteral("底部条描边透明度(0~255)"), 6, {6, 0});
}

// Shadows.
void add_shadow_cells(ParamGrid& grid, MainForm& f) {
    f.chk_bottom_shadow = grid.b.check(QStringLiteral("底部条阴影"), QStringLiteral("var_bottom_shadow"));
    // The check box stands in column 0, where other rows have a label, and the strength field
    // follows in column 2. Row 6 repeats the pattern and uses the columns left over for the letter
    // spacing.
    grid.put(5, 0, f.chk_bottom_shadow, {});
    grid.label(5, 1, QStringLiteral("强度(0~255)："), {12, 0});
    grid.entry(5, 2, QStringLiteral("var_bottom_shadow_alpha"), QStringLiteral("底部条阴影强度(0~255)"), 6, {6, 0});
    f.chk_main_shadow = grid.b.check(QStringLiteral("主标题阴影"), QStringLiteral("var_main_shadow"));
    grid.put(6, 0, f.chk_main_shadow, {});
    grid.label(6, 1, QStringLiteral("强度(0~255)："), {12, 0});
    grid.entry(6, 2, QStringLiteral("var_main_shadow_alpha"), QStringLiteral("主标题阴影强度(0~255)"), 6, {6, 0});
    grid.label(6, 3, QStringLiteral("主标题字距："), {12, 0});
    grid.entry(6, 4, QStringLiteral("var_main_spacing"), QStringLiteral("主标题字距"), 5, {6, 0});
}

// Positions, and quick centring.
void add_position_cells(ParamGrid& grid, MainForm& f) {
    grid.label(7, 0, QStringLiteral("位置(可在预览里拖动)："));
    grid.label(7, 1, QStringLiteral("主 x/y"), {12, 0});
    grid.entry(7, 2, QStringLiteral("var_main_xr"), QStringLiteral("主 x/y x"), 7, {6, 4});
    grid.entry(7, 3, QStringLiteral("var_main_yr"), QStringLiteral("主 x/y y"), 7, {0, 10});
    // Needs no left gap, because the field before it already leaves 10 pixels on its right.
    grid.label(7, 4, QStringLiteral("底 center_x/y"));
    grid.entry(7, 5, QStringLiteral("var_bottom_xr"), QStringLiteral("底 center_x/y x"), 7, {6, 4});
    grid.entry(7, 6, QStringLiteral("var_bottom_yr"), QStringLiteral("底 center_x/y y"), 7, {0, 0});

    // Row 8: quick centring
    grid.label(8, 0, QStringLiteral("快速居中："));
    // The captions are narrow literals read back with fromUtf8(), so they must be compiled as
    // UTF-8. The names, targets and axes are plain ASCII, for which fromLatin1() is enough.
    struct Quick {
        const char* text;
        const char* name;
        const char* target;
        const char* axis;
        Gap gap;
    };
    // The gaps group the buttons: within a group, neighbours are 2 + 2 = 4 pixels apart, while the
    // third and fourth are 10 + 0 = 10 apart, which separates the main title's buttons from the
    // bottom bar's.
    const Quick quick[] = {
        {"主居中", "btn_center_main_xy", "main", "xy", {6, 2}},
        {"主横中", "btn_center_main_x", "main", "x", {2, 2}},
        {"主竖中", "btn_center_main_y", "main", "y", {2, 10}},
        {"底居中", "btn_center_bottom_xy", "bottom", "xy", {0, 2}},
        {"底横中", "btn_center_bottom_x", "bottom", "x", {2, 2}},
        {"底竖中", "btn_center_bottom_y", "bottom", "y", {2, 0}},
    };
    // Column 0 holds the label, so the six buttons take columns 1 to 6 in table order. Reordering
    // the table moves the buttons on screen.
    int col = 1;
    for (const Quick& q : quick) {
        auto* button = grid.b.button(QString::fromUtf8(q.text), QString::fromLatin1(q.name), 6);
        // Target and axis are stored beside the button, so a handler can tell what to centre, and
        // in which direction, without parsing the object name.
        f.quick_center_buttons.push_back({button, QString::fromLatin1(q.target), QString::fromLatin1(q.axis)});
        grid.put(8, col++, button, q.gap);
    }
}

// The seal's size and the copies.
void add_seal_and_copy_cells(ParamGrid& grid, MainForm& f) {
    grid.label(9, 0, QStringLiteral("印章(w/h/r)："));
    grid.entry(9, 1, QStringLiteral("var_seal_w"), QStringLiteral("印章(w/h/r) w"), 6, {6, 4});
    grid.entry(9, 2, QStringLiteral("var_seal_h"), QStringLiteral("印章(w/h/r) h"), 6, {0, 4});
    grid.entry(9, 3, QStringLiteral("var_seal_r"), QStringLiteral("印章(w/h/r) r"), 6, {0, 10});
    grid.label(9, 4, QStringLiteral("裂变复制数："));
    grid.entry(9, 5, QStringLiteral("var_variant"), QStringLiteral("裂变复制数"), 6, {6, 0});
    grid.label(9, 6, QStringLiteral("(0=不复制)"), {6, 0});

    grid.label(10, 0, QStringLiteral("印章颜色："));
    grid.entry(10, 1, QStringLiteral("var_seal_color"), QStringLiteral("印章颜色"), 10, {6, 4});
    grid.put(10, 2, colour_button(grid, f, QStringLiteral("var_seal_color"), QStringLiteral("选择印章颜色")));

    f.chk_keep_base_png = grid.b.check(QStringLiteral("裂变时保留基础PNG"), QStringLiteral("var_keep_base_png"));
    // Starts at column 4 and spans three columns, so that the long caption does not widen any one
    // of them.
    grid.put(10, 4, f.chk_keep_base_png, {}, 3);
}

// The parameters: what is generated, the direction, and the grid of fields.
void add_parameters(Builder& b, MainForm& f, QVBoxLayout* outer) {
    auto* frame = new QGroupBox(QStringLiteral("参数"), b.page());
    frame->setObjectName(QStringLiteral("frame_params"));
    auto* v = frame_layout(frame, 10, 10, 10, 10);
    add_parts_and_direction(b, f, v);

    auto* g = new QGridLayout;
    // Margins and both spacings are zero because put() already builds the gaps into the cells;
    // grid spacing would come on top of them. Column 1 alone has a stretch factor, so it takes the
    // extra width and the others stay compact.
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(0);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    ParamGrid grid{b, g};
    add_tag_cells(grid);
    add_font_cells(grid, f);
    add_colour_cells(grid, f);
    add_shadow_cells(grid, f);
    add_position_cells(grid, f);
    add_seal_and_copy_cells(grid, f);

    outer->addWidget(frame);
}

// The 执行 row.
void add_run_row(Builder& b, MainForm& f, QWidget* bottom, QVBoxLayout* outer) {
    // The frame belongs to the bottom widget, but the Builder creates the check box and buttons on
    // the page. They move into this frame only when addLayout() joins the row to its layout, so
    // that call must stay.
    auto* frame = new QGroupBox(QStringLiteral("执行"), bottom);
    frame->setObjectName(QStringLiteral("frame_run"));
    auto* v = frame_layout(frame, 10, 10, 10, 10);
    auto* row = row_layout();
    f.chk_auto_open = b.check(QStringLiteral("导入/选择后自动打开预览"), QStringLiteral("var_auto_open"));
    row->addWidget(f.chk_auto_open);
    row->addStretch(1);
    // Appends a button with its gap in front, so buttons appear in the order of the calls. No
    // description is passed, so the caption is also the accessible name.
    auto add = [&](const QString& text, const QString& name, int gap_before) {
        auto* button = b.button(text, name);
        row->addSpacing(gap_before);
        row->addWidget(button);
        return button;
    };
    f.btn_open_out_dir = add(QStringLiteral("打开输出"), QStringLiteral("btn_open_out_dir"), 8);
    f.btn_save_defaults = add(QStringLiteral("保存默认"), QStringLiteral("btn_save_defaults"), 8);
    f.btn_refresh_preview = add(QStringLiteral("刷新预览"), QStringLiteral("btn_refresh_preview"), 8);
    f.btn_generate_selected = add(QStringLiteral("生成所选"), QStringLiteral("btn_generate_selected"), 8);
    f.btn_generate_selected->setToolTip(QStringLiteral("只为列表中选中的标题生成PNG（Ctrl/Shift 点击可多选，Ctrl+A 全选）"));
    f.btn_generate = add(QStringLiteral("生成PNG"), QStringLiteral("btn_generate"), 8);
    f.btn_open_preview = add(QStringLiteral("打开预览"), QStringLiteral("btn_open_preview"), 8);
    v->addLayout(row);
    outer->addWidget(frame);
}

// The log with the progress bar and 停止.
void add_log(MainForm& f, QWidget* bottom, QVBoxLayout* outer) {
    auto* frame = new QGroupBox(QStringLiteral("日志"), bottom);
    frame->setObjectName(QStringLiteral("frame_log"));
    f.log_frame = frame;
    auto* v = frame_layout(frame, 10, 8, 10, 8);
    // The widgets here get the frame as their parent directly, which is why this function needs no
    // Builder and binds nothing.
    f.log = new LogView(frame);
    f.log->setObjectName(QStringLiteral("log"));
    f.log->setAccessibleName(QStringLiteral("日志"));
    f.log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    v->addWidget(f.log, 1);
    auto* run_row = row_layout();
    f.progress = new QProgressBar(frame);
    f.progress->setObjectName(QStringLiteral("progress"));
    f.progress->setAccessibleName(QStringLiteral("生成进度"));
    // Shows the value and the maximum instead of a percentage: 3 of 12 reads "3/12". The bar
    // starts hidden, as nothing is running yet.
    f.progress->setFormat(QStringLiteral("%v/%m"));
    f.progress->hide();
    run_row->addWidget(f.progress, 1);
    f.btn_stop = new QPushButton(QStringLiteral("停止"), frame);
    f.btn_stop->setObjectName(QStringLiteral("btn_stop"));
    f.btn_stop->setAccessibleName(QStringLiteral("停止生成"));
    f.btn_stop->setToolTip(QStringLiteral("停止生成：写完当前标题的PNG后结束，已写出的文件保留；正在写的成片视频立即中止并删除"));
    f.btn_stop->setAutoDefault(false);
    f.btn_stop->setEnabled(false);
    run_row->addSpacing(8);
    // While the progress bar is hidden, the button has the row to itself. The alignment keeps it
    // at its natural size on the right instead of letting it widen across the row.
    run_row->addWidget(f.btn_stop, 0, Qt::AlignRight);
    v->addSpacing(6);
    v->addLayout(run_row);
    // The log frame has the only stretch factor in the bottom layout, so extra height goes to the
    // log while the run row keeps its own.
    outer->addWidget(frame, 1);
}

}  // namespace

// Outside the unnamed namespace, unlike the helpers above, so that other code can show the same
// wording as the hint label.
QString drop_hint_text() { return QStringLiteral("拖入提示：可把“TXT文件夹/单个TXT/多个TXT”拖到列表或窗口内。"); }

// Neither widget may have a layout yet, since new ones are installed on both. The result is a
// plain set of pointers returned by value; they stay valid only as long as the page and the bottom
// widget, which own the controls. The binder must be ready beforehand, because binding reads and
// shows the stored values during the build.
MainForm build_main_form(QWidget* page, QWidget* bottom, FormBinder& binder) {
    MainForm f;
    Builder b(page, binder);

    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);

    add_output_row(b, f, outer);
    outer->addSpacing(8);
    add_background_row(b, f, outer);
    outer->addSpacing(8);
    add_video_row(b, f, outer);
    outer->addSpacing(8);
    add_canvas_row(b, f, outer);
    outer->addSpacing(10);
    add_title_list(b, f, outer);
    outer->addSpacing(10);
    add_parameters(b, f, outer);
    // Collects spare height under the last group, so the rows above stay together at the top when
    // the page is taller than its content.
    outer->addStretch(1);

    // The run row and the log stay in view under the form, whatever its scrolling.
    auto* below = new QVBoxLayout(bottom);
    // The top margin is 0 because the page above already ends with a margin of 10 pixels.
    below->setContentsMargins(10, 0, 10, 10);
    below->setSpacing(0);
    add_run_row(b, f, bottom, below);
    below->addSpacing(10);
    add_log(f, bottom, below);
    return f;
}

}  // namespace lt
