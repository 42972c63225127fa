#pragma once
// The controls of the main window, laid out and bound to their form values. What the buttons,
// lists and check buttons do is wired by the window; this only builds them.

#include <QString>

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace lt {

class FormBinder;

struct QuickCenterButton {
    QPushButton* button;
    QString target;  // "main" or "bottom"
    QString axis;    // "xy", "x" or "y"
};

struct ColorButton {
    QPushButton* button;
    QString value;  // the colour form value it writes
};

struct MainForm {
    // Output row
    QLineEdit* ent_out = nullptr;
    QPushButton* btn_pick_out_dir = nullptr;
    QPushButton* btn_restore_auto_output = nullptr;
    // Background row
    QLineEdit* ent_bg = nullptr;
    QPushButton* btn_pick_bg = nullptr;
    QPushButton* btn_clear_bg = nullptr;
    QLineEdit* ent_bg_time = nullptr;  // which second of a video background shows
    // Video row: the clips the titles are burned into, and how
    QLineEdit* ent_video_dir = nullptr;
    QPushButton* btn_pick_video_dir = nullptr;
    QPushButton* btn_clear_video_dir = nullptr;
    QLineEdit* ent_opening = nullptr;
    QLineEdit* ent_fade = nullptr;
    QCheckBox* chk_reencode_all = nullptr;
    // Canvas row
    QComboBox* cbo_canvas = nullptr;
    QLineEdit* ent_w = nullptr;
    QLineEdit* ent_h = nullptr;
    QPushButton* btn_apply_canvas_size = nullptr;
    // title list
    QPushButton* btn_pick_txt_files = nullptr;
    QPushButton* btn_pick_txt_folder = nullptr;
    QPushButton* btn_clear_txt_list = nullptr;
    QLabel* lbl_txt_count = nullptr;
    QListWidget* lst = nullptr;
    QLabel* lbl_drop_hint = nullptr;
    // Parameters
    QComboBox* cbo_style = nullptr;  // the saved styles; bound to no form value
    QPushButton* btn_save_style = nullptr;
    QPushButton* btn_delete_style = nullptr;
    QPushButton* btn_about = nullptr;
    QCheckBox* chk_draw_main = nullptr;
    QCheckBox* chk_draw_bottom = nullptr;
    QCheckBox* chk_use_txt_name = nullptr;
    QComboBox* cbo_main_layout = nullptr;
    QComboBox* cbo_main_columns = nullptr;
    QPushButton* btn_pick_main_font = nullptr;
    QPushButton* btn_pick_small_font = nullptr;
    std::vector<ColorButton> color_buttons;
    QCheckBox* chk_bottom_shadow = nullptr;
    QCheckBox* chk_main_shadow = nullptr;
    QCheckBox* chk_main_auto_shrink = nullptr;
    std::vector<QuickCenterButton> quick_center_buttons;
    QCheckBox* chk_keep_base_png = nullptr;
    // Run row
    QCheckBox* chk_auto_open = nullptr;
    QPushButton* btn_open_out_dir = nullptr;
    QPushButton* btn_save_defaults = nullptr;
    QPushButton* btn_refresh_preview = nullptr;
    QPushButton* btn_generate = nullptr;
    QPushButton* btn_generate_selected = nullptr;
    QPushButton* btn_open_preview = nullptr;
    // Log
    QGroupBox* log_frame = nullptr;
    QPlainTextEdit* log = nullptr;
    QProgressBar* progress = nullptr;
    // Beside the progress bar; enabled only while a batch run goes.
    QPushButton* btn_stop = nullptr;
};

// The drop hint under the title list.
QString drop_hint_text();

// Builds every control and binds each to its form value: the rows and frames down to the
// parameters into page, the run row and the log into bottom (each gets its layout).
MainForm build_main_form(QWidget* page, QWidget* bottom, FormBinder& binder);

}  // namespace lt
