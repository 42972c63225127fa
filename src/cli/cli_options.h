#pragma once
// The command line of title-sticker-cli: which options there are and how their values are read.
// Values are read and clamped with the form's own rules; a value that cannot be read is an error,
// never a silent default.

#include "common/form_values.h"
#include "common/sticker_config.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace lt::cli {

// Bad usage: an unknown option, a missing or unreadable value, an unusable path.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CliOptions {
    bool help = false;
    bool version = false;
    bool quiet = false;
    QString settings_file;              // empty: the settings file in the home folder
    std::optional<QString> style;       // a style's name or a style file, as given
    std::optional<QString> out_dir;
    std::optional<int> copies;          // clamped to 0..200
    bool keep_base = false;
    std::optional<int> width, height;   // clamped to 200..4000 and 200..8000
    std::optional<QString> layout;      // "竖排" or "横排"
    std::optional<QString> columns;     // "不分列", "按空格" or "自动"
    std::optional<QString> main_font;   // a font field's text (a file or an installed family's face); empty: the system fonts
    std::optional<QString> small_font;
    bool no_main = false;
    bool no_bottom = false;
    bool fit = false;                   // shrink main titles that do not fit (as "主标题自动缩小")
    std::optional<QString> video_dir;   // clips to burn the titles into (as "视频文件夹")
    std::optional<double> opening;      // seconds, clamped to 0.5..30 (as "片头时长(秒)")
    std::optional<double> fade;         // seconds, clamped to 0..3 (as "淡出(秒)")
    bool reencode_all = false;          // as "整段重编码"
    std::optional<int> main_spacing;    // pixels between the main title's characters, clamped as the field
    std::optional<QString> seal_color;  // as "#RRGGBB"
    QStringList paths;                  // title files and folders, in the given order
};

// Reads the arguments after the program name. Throws UsageError.
CliOptions parse_cli_args(const QStringList& args);

// Puts the given options into the form values, as if typed into the window's form for this run.
void apply_to_form(const CliOptions& options, FormValues& form);

}  // namespace lt::cli
