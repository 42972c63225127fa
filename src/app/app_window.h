#pragma once
// The main window: owns the settings record, the form values, the title list and the operations
// of every room for the life of the process, builds the form, and wires each control to its
// operation.

#include "app/main_form.h"
#include "common/app_context.h"

#include <QMainWindow>

class QPushButton;
class QSplitter;

#include <functional>
#include <memory>

namespace lt {

class BatchRun;
class ClipBurner;
class DropActions;
class DropRouter;
class FormActions;
class FormBinder;
class LiveRefresh;
class PreviewController;
class QtUi;
class StyleActions;
class TitleListActions;
class UndoBinding;
struct FormStep;
enum class StepWrite;

// "澜亭字幕坊", two spaces and the publisher's address.
QString APP_TITLE();

// The size the window opens at on a screen with this available area: 980 × 960, taller when its
// contents need more height to show without scrolling and the screen has it, wider when they
// need more width, but never taller or wider than the area (less room for the frame), so it
// fits a 1366 × 768 laptop.
QSize initial_window_size(const QRect& available, int content_height = 0, int content_width = 0);

class App : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        // The desktop the operations talk to; empty: the window's own Qt dialogs and widgets.
        UiPort* ui = nullptr;
        // Whether the imaging the program needs works; empty: the real check.
        std::function<bool()> imaging_available;
    };

    explicit App(Options options);
    App() : App(Options{}) {}
    ~App() override;

    // False when start-up stopped because imaging is unavailable: nothing was built and the
    // program is to end.
    bool started() const { return started_; }

    AppContext& context() { return ctx_; }
    const MainForm& controls() const { return form_; }
    const FormBinder& binder() const { return *binder_; }
    FormActions& form_actions() { return *form_actions_; }
    TitleListActions& title_list() { return *title_list_; }
    BatchRun& batch() { return *batch_; }
    DropActions& drops() { return *drops_; }
    PreviewController& preview() { return *preview_; }
    StyleActions& styles() { return *styles_; }
    UndoBinding& undo() { return *undo_; }
    LiveRefresh& live_refresh() { return *live_; }

    void logln(const QString& text);
    // The "生成PNG" button: the batch run, with every control but "停止" at rest meanwhile.
    void generate_pngs();
    // "生成所选": the same run over the selected entries.
    void generate_selected_pngs();
    void pick_main_font();
    void pick_small_font();
    // Writes the chosen colour into the named colour form value.
    void pick_color(const QString& value);

protected:
    // Closing writes nothing: an open preview goes without storing its geometry. During a run
    // it asks first; on 是 the close waits for the run to stop after the title being written.
    void closeEvent(QCloseEvent* event) override;
    // Until the user moves the splitter, the form gets the height it needs and the log the
    // rest, but never fewer than its latest lines.
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_run_state(bool running);
    void run_batch(bool selected_only);
    void watch_fields();
    void fit_split();
    void _build_ui();
    void _init_dnd();
    // Binds each control to its operation, by what the controls are.
    void wire_controls();
    void wire_paths();          // output folder and preview background
    void wire_canvas();         // canvas size and presets
    void wire_title_list();     // the list's buttons, selection and Delete
    void wire_switches();       // check boxes and drop-downs bound to their values
    void wire_pickers();        // fonts, colours, quick centring
    void wire_styles();         // the 样式 row
    void wire_run_row();        // 生成PNG, 停止, 打开预览, 保存默认, 关于, ...
    void wire_preview_steps();  // drags and keys in the preview as history steps
    // A click runs fn; a failure it throws is reported, never unwound through Qt's loop.
    void on_click(QPushButton* button, std::function<void()> fn);
    // fn as one step of the history; write says how it reached the settings file.
    std::function<void()> as_step(StepWrite write, std::function<void()> fn);
    // fn after a control bound to its value has stored the user's choice; it closes the step.
    std::function<void()> after_stored(StepWrite write, std::function<void()> fn);
    // The video row, and the clip writer plugged into the run.
    void wire_clips();
    void show_styles();
    // After an undo or redo: the first field it changed in view and focused, fields out of
    // view and the list named in the log.
    void show_taken_step(const FormStep& step, bool undone);
    bool shown_in_page(QWidget* field) const;
    void pick_font(const QString& title, const QString& value);

    AppContext ctx_;
    std::unique_ptr<QtUi> qt_ui_;
    std::unique_ptr<FormActions> form_actions_;
    std::unique_ptr<TitleListActions> title_list_;
    std::unique_ptr<BatchRun> batch_;
    std::unique_ptr<ClipBurner> clip_burner_;
    std::unique_ptr<DropActions> drops_;
    std::unique_ptr<PreviewController> preview_;
    std::unique_ptr<StyleActions> styles_;
    std::unique_ptr<FormBinder> binder_;
    std::unique_ptr<DropRouter> drop_router_;
    std::unique_ptr<LiveRefresh> live_;
    std::unique_ptr<UndoBinding> undo_;
    MainForm form_;
    QWidget* page_ = nullptr;
    QWidget* bottom_ = nullptr;  // the run row and the log
    QSplitter* splitter_ = nullptr;
    bool split_by_user_ = false;  // once the user moved the splitter, the window keeps it
    bool started_ = false;
    bool close_after_run_ = false;
};

}  // namespace lt
