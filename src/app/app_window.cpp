#include "app/app_window.h"

#include "app/about_box.h"
#include "app/drop_router.h"
#include "app/form_binder.h"
#include "app/guarded.h"
#include "app/imaging_check.h"
#include "app/colour_swatch.h"
#include "app/field_check.h"
#include "app/qt_ui.h"
#include "app/undo_binding.h"
#include "settings/form_history.h"
#include "app/user_selection.h"
#include "app/window_shortcuts.h"
#include "app/preview_controller.h"
#include "preview/live_refresh.h"
#include "preview/load_check.h"
#include "render/colour.h"
#include "render/font_families.h"
#include "settings/cfg_file.h"
#include "settings/cfg_load.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "settings/style_actions.h"
#include "settings/style_store.h"
#include "titles/batch_run.h"
#include "titles/drop_paths.h"
#include "titles/title_list.h"
#include "video/clip_burn.h"

#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace lt {

namespace {

// The title list's place among the form values in the history: no form value is named so.
const QString kListState = QStringLiteral("标题列表");

// How a field is called in a log line: its check box text, or the name it is read out by.
QString field_name_of(QWidget* field) {
    if (auto* check = qobject_cast<QCheckBox*>(field)) return check->text();
    return field->accessibleName().isEmpty() ? field->objectName() : field->accessibleName();
}

// What keeps the font a field shows from loading, the field showing a family by its name.
std::optional<QString> shown_font_problem(const QString& shown) { return font_problem(font_field_from_shown(shown)); }

// A field an undo or redo changed, tinted for a moment ("undone_flash" is on meanwhile).
void flash_field(QWidget* field) {
    const QPalette before = field->palette();
    const bool filled = field->autoFillBackground();
    QPalette tint = before;
    const QColor mark(255, 228, 140);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) tint.setColor(role, mark);
    field->setPalette(tint);
    field->setAutoFillBackground(true);
    field->setProperty("undone_flash", true);
    QPointer<QWidget> guard(field);
    QTimer::singleShot(1200, field, [guard, before, filled] {
        if (!guard) return;
        guard->setPalette(before);
        guard->setAutoFillBackground(filled);
        guard->setProperty("undone_flash", false);
    });
}

QList<FileFilter> font_filters() {
    return {{QStringLiteral("字体"), QStringLiteral("*.ttf;*.ttc;*.otf")}, {QStringLiteral("所有文件"), QStringLiteral("*.*")}};
}

}  // namespace

QString APP_TITLE() { return QStringLiteral("澜亭字幕坊  https://lanting.studio"); }

namespace {
constexpr QSize kStartSize(980, 960);
// Below this the page scrolls; low enough for a laptop screen with a task bar.
constexpr QSize kMinimumSize(760, 520);
// The window manager's title bar and frame, which the window's own height does not include.
constexpr int kFrameAllowance = 40;
}  // namespace

QSize initial_window_size(const QRect& available, int content_height, int content_width) {
    if (available.isEmpty()) return kStartSize;
    const int wanted = std::max(kStartSize.height(), content_height);
    const int h = std::max(kMinimumSize.height(), std::min(wanted, available.height() - kFrameAllowance));
    // Wider than the start width when the form needs it (a larger interface font), so no
    // horizontal scroll bar shows; never wider than the screen with the frame's borders.
    const int w = content_width > kStartSize.width() ? std::min(content_width, std::max(kStartSize.width(), available.width() - 16))
                                                     : kStartSize.width();
    return {w, h};
}

App::App(Options options) {
    qt_ui_ = std::make_unique<QtUi>(this);
    ctx_.ui = options.ui ? options.ui : qt_ui_.get();

    QString missing;
    if (options.imaging_available) {
        if (!options.imaging_available())
            missing = QStringLiteral("未找到图像处理组件（Qt 图像插件或字体渲染库）。\n请先安装所需组件，再运行本程序。");
    } else {
        missing = imaging_problem();
    }
    if (!missing.isEmpty()) {
        ctx_.ui->message(MessageKind::Error, QStringLiteral("缺少依赖"), missing);
        return;
    }

    const CfgPaths paths = cfg_paths_in(home_folder());
    ctx_.cfg_path = paths.current;
    // The log does not exist yet while the migrations write; a failed write is told once the
    // window stands.
    QString migration_failure;
    ctx_.cfg = load_cfg_with(
        paths,
        [&](const StickerConfig& cfg) {
            const QString error = save_cfg_file(cfg, paths.current);
            if (migration_failure.isEmpty()) migration_failure = error;
        },
        &ctx_.cfg_unreadable_pending);

    setWindowTitle(APP_TITLE());
    setMinimumSize(kMinimumSize);

    // The operations, with the preview and drag state they start from.
    form_actions_ = std::make_unique<FormActions>(ctx_);
    title_list_ = std::make_unique<TitleListActions>(ctx_);
    batch_ = std::make_unique<BatchRun>(ctx_, *title_list_, *form_actions_);
    // While the run's last box is open, 停止 no longer looks as if it could stop anything.
    batch_->before_box = [this] {
        if (form_.btn_stop) form_.btn_stop->setEnabled(false);
    };
    drops_ = std::make_unique<DropActions>(ctx_, *title_list_);
    preview_ = std::make_unique<PreviewController>(ctx_, *title_list_, *form_actions_, this);
    ctx_.refresh_preview = [this] { preview_->_refresh_preview(); };
    ctx_.maybe_open_preview_and_refresh = [this] { preview_->_maybe_open_preview_and_refresh(); };
    ctx_.clear_drag_target = [this] { preview_->clear_drag_target(); };
    styles_ = std::make_unique<StyleActions>(ctx_, *form_actions_, styles_folder_beside(paths.current));
    live_ = std::make_unique<LiveRefresh>([this] { ctx_.refresh_preview(); });

    _build_ui();
    // The form and the run panel at their natural heights, one above the other.
    const int content_height = page_->sizeHint().height() + splitter_->handleWidth() + bottom_->sizeHint().height();
    // The form's least width beside the scroll bar it keeps for its height.
    const int content_width = std::max(page_->minimumSizeHint().width(), bottom_->minimumSizeHint().width()) +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    resize(initial_window_size(screen() ? screen()->availableGeometry() : QRect(), content_height, content_width));
    _init_dnd();
    if (!migration_failure.isEmpty()) ctx_.ui->log_line(QStringLiteral("[失败] %1").arg(migration_failure));
    title_list_->_refresh_title_list(true);
    undo_->history().absorb();  // the list as the start found it is no step of the user's
    if (ctx_.form.flag(form_name(&StickerConfig::auto_open_preview)))
        ctx_.ui->single_shot(60, [this] { ctx_.maybe_open_preview_and_refresh(); });
    started_ = true;
}

App::~App() {
    // The controls go first, while the operations they call still exist, and say nothing on
    // the way out.
    for (QObject* child : findChildren<QObject*>()) child->blockSignals(true);
    delete takeCentralWidget();
}

void App::_build_ui() {
    form_from_cfg(ctx_.cfg, ctx_.form);
    binder_ = std::make_unique<FormBinder>(ctx_.form);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    page_ = page;
    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("run_panel"));
    bottom_ = bottom;
    form_ = build_main_form(page, bottom, *binder_);
    // Below the size its rows need, the form scrolls instead of squeezing controls into each
    // other; at the start size and above, no scroll bar shows. The run row and the log stay
    // under it, in view whatever the scrolling, and the splitter between them gives the log
    // more lines when dragged up.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("page_scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(page);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("log_splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(scroller);
    splitter->addWidget(bottom);
    // A taller window gives its height to the log.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    splitter_ = splitter;
    connect(splitter, &QSplitter::splitterMoved, this, [this] { split_by_user_ = true; });
    qt_ui_->attach(form_.lst, form_.lbl_txt_count, form_.log, form_.progress);
    // The history starts from the form as the record filled it.
    undo_ = std::make_unique<UndoBinding>(ctx_, *form_actions_, *live_, [this] { return batch_->running(); });
    undo_->history().add_outside_state(
        kListState, [this] { return title_list_->list_state(); },
        [this](const QString& state) { title_list_->restore_list_state(state); });
    undo_->on_taken = [this](const FormStep& step, bool undone) { show_taken_step(step, undone); };
    watch_fields();
    wire_controls();
    styles_->on_list_changed = [this] { show_styles(); };
    styles_->refresh_style_list();
}

void App::show_taken_step(const FormStep& step, bool undone) {
    const QString done = undone ? QStringLiteral("撤销") : QStringLiteral("重做");
    QWidget* first = nullptr;
    for (const auto& change : step.changes) {
        const QString& name = change.first;
        if (name == kListState) {
            ctx_.ui->log_line(QStringLiteral("[%1] 标题列表（共 %2 个）").arg(done).arg(title_list_->entries().size()));
            continue;
        }
        QWidget* field = page_->findChild<QWidget*>(name);
        if (!field || !field->isVisibleTo(page_)) continue;
        // A field out of view is named in the log; every changed one is tinted for a moment and
        // the first is brought into view, so nothing changes unseen. The focus stays where it
        // was: moving it would finish an edit elsewhere.
        if (!shown_in_page(field)) ctx_.ui->log_line(QStringLiteral("[%1] %2").arg(done, field_name_of(field)));
        flash_field(field);
        if (!first) first = field;
    }
    if (!first) return;
    if (auto* scroller = findChild<QScrollArea*>(QStringLiteral("page_scroller"))) scroller->ensureWidgetVisible(first);
}

bool App::shown_in_page(QWidget* field) const {
    auto* scroller = findChild<QScrollArea*>(QStringLiteral("page_scroller"));
    if (!scroller || !isVisible()) return false;
    const QRect in_view = QRect(field->mapTo(scroller->viewport(), QPoint(0, 0)), field->size());
    return scroller->viewport()->rect().contains(in_view);
}

void App::show_styles() {
    QComboBox* combo = form_.cbo_style;
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(styles_->names());
    // No style shows until one is chosen or saved: the form may hold a look of its own.
    combo->setCurrentIndex(static_cast<int>(styles_->names().indexOf(styles_->current())));
}

void App::watch_fields() {
    for (QLineEdit* entry : page_->findChildren<QLineEdit*>()) {
        QString name = entry->objectName();
        if (entry == form_.ent_bg) name = form_name(&StickerConfig::preview_bg);
        else if (entry == form_.ent_out) name = form_name(&StickerConfig::out_dir);
        if (!cfg_field_of_form(name)) continue;  // a drop-down's own editor
        undo_->watch(entry, name);
    }
    // A picture or font that cannot be loaded wears a red frame until it is fixed or cleared.
    // A video is known to be unreadable only once its frame was tried, off the window's thread.
    connect(preview_.get(), &PreviewController::background_checked, this, show_load_readability(form_.ent_bg, background_problem));
    for (const TextMember font : {&StickerConfig::main_font, &StickerConfig::small_font}) {
        const QString name = form_name(font);
        QLineEdit* entry = page_->findChild<QLineEdit*>(name);
        show_load_readability(entry, shown_font_problem);
        // A family shown by its name keeps its file in the tooltip.
        if (!entry) continue;
        const auto show_file = [this, entry, name] {
            const QString file = ctx_.form.text(name);
            if (!file.isEmpty() && file != entry->text()) entry->setToolTip(entry->toolTip() + QLatin1Char('\n') + file);
        };
        connect(entry, &QLineEdit::textChanged, this, show_file);
        show_file();
    }
    for (const ColorButton& c : form_.color_buttons)
        show_colour_swatch(page_->findChild<QLineEdit*>(c.value), c.button);
}

// One call per group of controls, each a line of its own.
void App::wire_controls() {
    wire_paths();
    wire_canvas();
    wire_title_list();
    wire_switches();
    wire_pickers();
    wire_styles();
    wire_run_row();
    wire_preview_steps();
    wire_clips();
}

void App::on_click(QPushButton* button, std::function<void()> fn) {
    connect(button, &QPushButton::clicked, this, guarded(std::move(fn)));
}

std::function<void()> App::as_step(StepWrite write, std::function<void()> fn) {
    return [this, write, fn = std::move(fn)] {
        undo_->before_change();
        fn();
        undo_->after_change(write);
    };
}

std::function<void()> App::after_stored(StepWrite write, std::function<void()> fn) {
    return [this, write, fn = std::move(fn)] {
        fn();
        undo_->after_change(write);
    };
}

void App::wire_paths() {
    const MainForm& f = form_;
    on_click(f.btn_pick_out_dir, [this] { title_list_->pick_out_dir(); });
    connect(f.ent_out, &QLineEdit::textEdited, this,
            [this](const QString& typed) { guarded([this, typed] { title_list_->out_dir_typed(typed); })(); });
    on_click(f.btn_restore_auto_output, [this] { title_list_->restore_auto_output(); });
    on_click(f.btn_pick_bg, as_step(StepWrite::None, [this] { preview_->pick_bg(); }));
    on_click(f.btn_clear_bg, as_step(StepWrite::None, [this] { preview_->clear_bg(); }));
    connect(f.ent_bg_time, &QLineEdit::editingFinished, this, guarded([this] { ctx_.refresh_preview(); }));
}

void App::wire_canvas() {
    const MainForm& f = form_;
    connect(f.cbo_canvas, &QComboBox::textActivated, this,
            guarded(after_stored(StepWrite::CanvasSize, [this] { form_actions_->_on_canvas_preset_selected(); })));
    on_click(f.btn_apply_canvas_size, as_step(StepWrite::CanvasSize, [this] { form_actions_->apply_canvas_size(); }));
    // Typed and applied with the Enter key: one step, the typing included.
    for (QLineEdit* size : {f.ent_w, f.ent_h})
        connect(size, &QLineEdit::returnPressed, this,
                guarded(after_stored(StepWrite::CanvasSize, [this] { form_actions_->apply_canvas_size(); })));
}

void App::wire_title_list() {
    const MainForm& f = form_;
    // Filling, emptying and thinning the list are steps of the history like any change of the form.
    on_click(f.btn_pick_txt_files, as_step(StepWrite::None, [this] { title_list_->pick_title_files(); }));
    on_click(f.btn_pick_txt_folder, as_step(StepWrite::None, [this] { title_list_->pick_title_folder(); }));
    on_click(f.btn_clear_txt_list, as_step(StepWrite::None, [this] { title_list_->clear_title_list(); }));
    // The user's selections only: the list's own rebuilds select with signals blocked.
    on_user_selection(f.lst, this, guarded([this] { title_list_->_on_list_select(); }));
    connect(f.lst, &QListWidget::itemSelectionChanged, this, guarded([this] { title_list_->show_selection_count(); }));
    // Delete takes the selected entries off the list; their files stay where they are.
    auto* remove = new QShortcut(QKeySequence(Qt::Key_Delete), f.lst, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this,
            guarded([this, remove_step = as_step(StepWrite::None, [this] { title_list_->remove_selected_entries(); })] {
                if (!batch_->running()) remove_step();
            }));
}

// Check boxes and drop-downs bound to their values: the value is stored, the step closes.
void App::wire_switches() {
    const MainForm& f = form_;
    const auto refresh = [this] { ctx_.refresh_preview(); };
    for (QCheckBox* part : {f.chk_draw_main, f.chk_draw_bottom})
        connect(part, &QCheckBox::clicked, this,
                guarded(after_stored(StepWrite::None, [this] { form_actions_->_on_toggle_generate_parts(); })));
    for (QCheckBox* check : {f.chk_use_txt_name, f.chk_bottom_shadow, f.chk_main_shadow, f.chk_main_auto_shrink})
        connect(check, &QCheckBox::clicked, this, guarded(after_stored(StepWrite::None, refresh)));
    for (QCheckBox* check : {f.chk_keep_base_png, f.chk_auto_open})
        connect(check, &QCheckBox::clicked, this, guarded(after_stored(StepWrite::None, [] {})));
    for (QComboBox* choice : {f.cbo_main_layout, f.cbo_main_columns})
        connect(choice, &QComboBox::textActivated, this, guarded(after_stored(StepWrite::None, refresh)));
}

// Fonts, colours and quick centring: a dialog or a button sets the value, one step each.
void App::wire_pickers() {
    const MainForm& f = form_;
    on_click(f.btn_pick_main_font, as_step(StepWrite::None, [this] { pick_main_font(); }));
    on_click(f.btn_pick_small_font, as_step(StepWrite::None, [this] { pick_small_font(); }));
    for (const ColorButton& c : f.color_buttons) {
        const QString value = c.value;
        on_click(c.button, as_step(StepWrite::None, [this, value] { pick_color(value); }));
    }
    for (const QuickCenterButton& q : f.quick_center_buttons) {
        const QString target = q.target, axis = q.axis;
        on_click(q.button, as_step(StepWrite::Synced, [this, target, axis] { form_actions_->_quick_center(target, axis); }));
    }
}

void App::wire_styles() {
    const MainForm& f = form_;
    connect(f.cbo_style, &QComboBox::textActivated, this,
            guarded(as_step(StepWrite::Synced, [this] { styles_->choose_style(form_.cbo_style->currentText()); })));
    on_click(f.btn_save_style, [this] { styles_->save_as_style(); });
    on_click(f.btn_delete_style, [this] { styles_->delete_style(); });
}

void App::wire_run_row() {
    const MainForm& f = form_;
    on_click(f.btn_about, [this] { show_about_box(this, ctx_.cfg_path, styles_folder_beside(ctx_.cfg_path)); });
    on_click(f.btn_open_out_dir, [this] { title_list_->open_out_dir(); });
    on_click(f.btn_save_defaults, [this] { form_actions_->save_defaults(false); });
    on_click(f.btn_refresh_preview, [this] { ctx_.refresh_preview(); });
    on_click(f.btn_generate, [this] { generate_pngs(); });
    on_click(f.btn_generate_selected, [this] { generate_selected_pngs(); });
    on_click(f.btn_open_preview, [this] { preview_->open_preview_window(); });
    on_click(f.btn_stop, [this] { batch_->request_stop(); });
    add_window_shortcuts(this, f);
}

// Drags and arrow keys in the preview are steps too, and its window takes the same keys.
void App::wire_preview_steps() {
    connect(preview_.get(), &PreviewController::user_change_starting, this, [this] { undo_->before_change(); });
    connect(preview_.get(), &PreviewController::user_change_done, this,
            [this](bool saved) { undo_->after_change(saved ? StepWrite::Synced : StepWrite::None); });
    preview_->on_window_built = [this](QWidget* window) { undo_->add_shortcuts(window); };
    undo_->add_shortcuts(this);
}

void App::generate_pngs() { run_batch(false); }

void App::generate_selected_pngs() { run_batch(true); }

void App::run_batch(bool selected_only) {
    if (batch_->running()) return;
    live_->cancel();
    show_run_state(true);
    struct Rest {
        App* app;
        ~Rest() { app->show_run_state(false); }
    } rest{this};
    if (selected_only) batch_->generate_selected_pngs();
    else batch_->generate_pngs();
}

void App::show_run_state(bool running) {
    // Everything rests but the log's frame, which holds the progress and "停止"; a shortcut
    // presses a disabled button in vain, and the wheel still scrolls the page.
    for (QWidget* area : {page_, bottom_})
        for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != static_cast<QWidget*>(form_.log_frame)) w->setEnabled(!running);
    form_.log->setReadOnly(running);
    form_.btn_stop->setEnabled(running);
    if (QWidget* preview = preview_->preview_window()) preview->setEnabled(!running);
    qt_ui_->set_run_active(running);
    if (!running && close_after_run_) QTimer::singleShot(0, this, &QWidget::close);
}

void App::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!split_by_user_) fit_split();
}

void App::fit_split() {
    if (!splitter_ || !page_ || !bottom_) return;
    const int total = splitter_->height() - splitter_->handleWidth();
    if (total <= 0) return;
    const int form_needs = page_->sizeHint().height();
    const int log_least = bottom_->minimumSizeHint().height();
    const int form = std::max(0, std::min(form_needs, total - log_least));
    const QSignalBlocker quiet(splitter_);  // a move by the program is not the user's
    splitter_->setSizes({form, total - form});
}

void App::closeEvent(QCloseEvent* event) {
    if (batch_ && batch_->running()) {
        // A close during a run is easily a slip: the run goes on unless the user says 是, and
        // then it stops as 停止 stops it, after the title being written, and the window closes.
        event->ignore();
        if (close_after_run_ ||
            !ctx_.ui->ask_yes_no(QStringLiteral("退出"), QStringLiteral("正在生成，确定要停止并退出吗？")))
            return;
        // The run may have ended while the question was open.
        if (!batch_->running()) {
            QTimer::singleShot(0, this, &QWidget::close);
            return;
        }
        batch_->request_stop();
        close_after_run_ = true;
        return;
    }
    if (preview_) preview_->close_with_main_window();
    QMainWindow::closeEvent(event);
}

void App::_init_dnd() {
    drop_router_ = std::make_unique<DropRouter>(*drops_);
    drop_router_->before_drop = [this] { undo_->before_change(); };
    drop_router_->after_drop = [this] { undo_->after_change(StepWrite::None); };
    // Only the targets take drops; every other control hands a drop on to the window. Text
    // fields would otherwise paste a dropped file's address into themselves.
    for (QWidget* w : findChildren<QWidget*>()) w->setAcceptDrops(false);
    drop_router_->register_target(form_.lst, DropTarget::List);
    drop_router_->register_target(form_.ent_out, DropTarget::OutDir);
    drop_router_->register_target(form_.ent_bg, DropTarget::Background);
    drop_router_->register_target(form_.ent_video_dir, DropTarget::VideoDir);
    drop_router_->register_target(this, DropTarget::Window);
}

void App::logln(const QString& text) { ctx_.ui->log_line(text); }

void App::pick_font(const QString& title, const QString& value) {
    // The sample is the selected entry's main title as the overlay draws it: a table row's
    // cell, or a file's stem or first line as "标题取TXT文件名" says.
    QString sample = QStringLiteral("澜亭字幕坊");
    if (const auto selected = title_list_->_selected_entry()) {
        const QString main = title_list_->titles_for_entry(*selected).titles.main_title.trimmed();
        if (!main.isEmpty()) sample = main;
    }
    const FontChoice choice = ctx_.ui->ask_font(title, sample, ctx_.form.text(value));
    QString path = choice.text;
    if (choice.kind == FontChoice::Cancelled) return;
    if (choice.kind == FontChoice::FromFile) path = ctx_.ui->ask_open_file(title, QString(), font_filters());
    if (path.isEmpty()) return;
    ctx_.form.set_text(value, path);
    ctx_.refresh_preview();
}

void App::pick_main_font() { pick_font(QStringLiteral("选择主标题字体"), form_name(&StickerConfig::main_font)); }
void App::pick_small_font() { pick_font(QStringLiteral("选择小字字体"), form_name(&StickerConfig::small_font)); }

void App::pick_color(const QString& value) {
    // The dialog opens on the colour the field holds, as composition reads it.
    const QString text = ctx_.form.text(value);
    const std::optional<Rgba> now = read_hex_rgb(text);
    const QString initial = now ? QColor(now->r, now->g, now->b).name(QColor::HexRgb).toUpper() : text;
    const QString color = ctx_.ui->ask_color(QStringLiteral("选择颜色"), initial);
    if (color.isEmpty()) return;
    ctx_.form.set_text(value, color.toUpper());
    ctx_.refresh_preview();
}

}  // namespace lt
