/*
 * Reads the command line into a CliOptions and then lays that over a form's values. parse_cli_args
 * walks the arguments once, left to right, and passes most option values to a reader that checks
 * them and, for numbers, clamps them to a range. Whatever cannot be read ends the parse through
 * usage, which throws one message in Chinese and English. apply_to_form writes only what was
 * given, so the form must already hold the settings the options are meant to override. Help,
 * version, quiet, the settings file, the style and the paths have no form field here and stay in
 * CliOptions for the caller.
 */
#include "cli/cli_options.h"

#include "common/parse.h"
#include "render/font.h"
#include "settings/cfg_fields.h"
#include "render/colour.h"
#include "settings/cfg_file_read.h"
#include "render/font_families.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace lt::cli {

namespace {

// Gives the Chinese word from non_regular_kind in English for the second half of a message. A word
// not listed here still yields a phrase that fits the sentence.
QString english_kind(const QString& kind) {
    if (kind == QStringLiteral("文件夹")) return QStringLiteral("a folder");
    if (kind == QStringLiteral("命名管道")) return QStringLiteral("a named pipe");
    if (kind == QStringLiteral("设备")) return QStringLiteral("a device");
    if (kind == QStringLiteral("套接字")) return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

// Being noreturn, it lets the readers use a value right after their check without an else branch.
// Both texts go in with one arg call, so a percent sign in what the user typed is not taken for a
// place marker.
[[noreturn]] void usage(const QString& zh, const QString& en) {
    throw UsageError(QStringLiteral("%1 / %2").arg(zh, en).toStdString());
}

// The range of the form field the option stands in for.
std::int64_t clamp_to_field(std::int64_t v, WholeMember member) {
    // Clamping happens in 64 bits and the callers narrow to int afterwards, so a huge number ends
    // at the field's limit instead of wrapping round.
    const CfgField& f = cfg_field(member);
    return clamp(v, static_cast<std::int64_t>(f.lo), static_cast<std::int64_t>(f.hi));
}

// "{w}x{h}" split at the lower-case x as the canvas presets are, each side a whole number,
// then clamped as the size fields are.
void read_size(const QString& option, const QString& value, CliOptions& o) {
    const QStringList parts = trim_ws(value).split(QLatin1Char('x'));
    // The count is checked before either part is read, so indexing cannot run past the list.
    // "1080X1920" gives one part and "1x2x3" gives three, and both are refused.
    const auto w = parts.size() == 2 ? parse_whole(parts[0]) : std::nullopt;
    const auto h = parts.size() == 2 ? parse_whole(parts[1]) : std::nullopt;
    if (!w || !h)
        usage(QStringLiteral("%1 的值应为 宽x高：%2").arg(option, value),
              QStringLiteral("%1 expects WIDTHxHEIGHT: %2").arg(option, value));
    // With widths of 200..4000 and heights of 200..8000, "100x9000" becomes 200 by 8000 without an
    // error.
    o.width = static_cast<int>(clamp_to_field(*w, &StickerConfig::canvas_w));
    o.height = static_cast<int>(clamp_to_field(*h, &StickerConfig::canvas_h));
}

// Seconds, clamped to the range of the form field the option stands in for.
double read_seconds(const QString& option, const QString& value, double lo, double hi) {
    const auto v = parse_real(value);
    // The finite test must come before the clamp: an infinity would quietly become the upper
    // limit, and a NaN would pass through std::clamp unchanged.
    if (!v || !std::isfinite(*v))
        usage(QStringLiteral("%1 的值应为秒数：%2").arg(option, value),
              QStringLiteral("%1 expects seconds: %2").arg(option, value));
    // An opening of 45 becomes 30, and a fade of -1 becomes 0.
    return std::clamp(*v, lo, hi);
}

// A whole number clamped to the field's range; zh and en say what is expected.
int read_whole_field(const QString& option, const QString& value, WholeMember member, const QString& zh, const QString& en) {
    const auto n = parse_whole(value);
    if (!n)
        usage(QStringLiteral("%1 的值应为%2：%3").arg(option, zh, value), QStringLiteral("%1 expects %2: %3").arg(option, en, value));
    return static_cast<int>(clamp_to_field(*n, member));
}

int read_copies(const QString& option, const QString& value) {
    return read_whole_field(option, value, &StickerConfig::make_variant_copies, QStringLiteral("整数"),
                            QStringLiteral("a whole number"));
}

QString read_layout(const QString& option, const QString& value) {
    const QString v = trim_ws(value);
    // The field's own list of choices decides, and the match is exact once the outer spaces are
    // trimmed.
    if (!cfg_field(&StickerConfig::main_layout).choices().contains(v))
        usage(QStringLiteral("%1 的值应为 竖排 或 横排：%2").arg(option, value),
              QStringLiteral("%1 expects 竖排 (vertical) or 横排 (horizontal): %2").arg(option, value));
    return v;
}

// off, space and auto stand for the three choices of "竖排分列", in order.
QString read_columns(const QString& option, const QString& value) {
    // The position found here is the index into MAIN_COLUMN_MODES below, so "auto" picks entry 2.
    // Reordering either list alone would choose another mode without any error.
    const qsizetype i = QStringList{QStringLiteral("off"), QStringLiteral("space"), QStringLiteral("auto")}.indexOf(trim_ws(value));
    if (i < 0)
        usage(QStringLiteral("%1 的值应为 off、space 或 auto：%2").arg(option, value),
              QStringLiteral("%1 expects off, space or auto: %2").arg(option, value));
    return MAIN_COLUMN_MODES().at(i);
}

// An empty value asks for the system fonts, as an empty font field does; a path that names no
// file and no installed family would silently fall back to them, so it is refused here. A
// folder, pipe or device is no font either: the message says what it is.
QString read_font(const QString& option, const QString& value) {
    // A family's name as the window's font list shows it, when no file goes by that name here.
    const QString v = font_field_from_shown(trim_ws(value));
    // Tested before the isFile check, which would also refuse a folder or a pipe but report it as
    // a font that does not exist.
    if (const auto kind = non_regular_kind(v))
        usage(QStringLiteral("%1 无法加载字体：%2（%3，不是普通文件）").arg(option, value, *kind),
              QStringLiteral("%1: cannot load font: %2 (%3, not a regular file)").arg(option, value, english_kind(*kind)));
    // "path#index" names a face of a collection, as the window's font list stores it.
    if (!v.isEmpty() && !QFileInfo(font_field_location(v).path).isFile())
        usage(QStringLiteral("%1 的字体文件或已安装的字体不存在：%2").arg(option, value),
              QStringLiteral("%1: no such font file or installed font family: %2").arg(option, value));
    // The field gets the converted text, while the messages above quote the value as it was typed.
    return v;
}

int read_spacing(const QString& option, const QString& value) {
    return read_whole_field(option, value, &StickerConfig::main_spacing, QStringLiteral("整数（像素，可为负）"),
                            QStringLiteral("a whole number of pixels (may be negative)"));
}

QString read_colour(const QString& option, const QString& value) {
    const std::optional<Rgba> c = read_hex_rgb(value);
    if (!c)
        usage(QStringLiteral("%1 的值应为颜色 #RRGGBB 或 #RGB：%2").arg(option, value),
              QStringLiteral("%1 expects a colour #RRGGBB or #RGB: %2").arg(option, value));
    // Each channel is padded to two digits, otherwise 10, 11 and 12 would give "#ABC" instead of
    // "#0A0B0C".
    return QStringLiteral("#%1%2%3")
        .arg(int{c->r}, 2, 16, QLatin1Char('0'))
        .arg(int{c->g}, 2, 16, QLatin1Char('0'))
        .arg(int{c->b}, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Checks only that the text is not empty; whether the folder exists is left to the caller, so an
// output folder may be one that is not there yet. From /home/u, "out/../clips" becomes
// "/home/u/clips".
QString read_folder_text(const QString& option, const QString& value) {
    const QString v = trim_ws(value);
    if (v.isEmpty())
        usage(QStringLiteral("%1 的值为空").arg(option), QStringLiteral("%1 expects a folder").arg(option));
    // Absolute, so the log says where the files went whatever the shell's current folder.
    return QDir::cleanPath(QFileInfo(v).absoluteFilePath());
}

QString read_video_folder(const QString& option, const QString& value) {
    const QString folder = read_folder_text(option, value);
    // Unlike the output folder, this one must exist already, since the clips come from it.
    if (!QFileInfo(folder).isDir())
        usage(QStringLiteral("%1 的视频文件夹不存在：%2").arg(option, value),
              QStringLiteral("%1: no such video folder: %2").arg(option, value));
    return folder;
}

// The path is returned as typed, neither trimmed nor made absolute. An empty value fails the first
// check, so "--settings=" cannot pass for the option not being given.
QString read_settings_file(const QString& option, const QString& value) {
    if (!QFileInfo(value).isFile())
        usage(QStringLiteral("%1 的设置文件不存在：%2").arg(option, value),
              QStringLiteral("%1: no such settings file: %2").arg(option, value));
    // A file named on purpose that does not read as settings must not quietly become the defaults.
    const CfgFileRead read = read_cfg_file_object(value, [](std::string_view) { return false; });
    // The read serves only as a test: its object is dropped and the path alone is kept.
    if (!read.object)
        usage(QStringLiteral("%1 的设置文件无法读取：%2（%3）").arg(option, value, read.reason),
              QStringLiteral("%1: cannot read the settings file %2").arg(option, value));
    return value;
}

}  // namespace

// A repeated option overwrites the earlier one, so the last wins, while paths add up in order. An
// error throws, so the caller never gets a half-filled result.
CliOptions parse_cli_args(const QStringList& args) {
    CliOptions o;
    bool options_ended = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" counts as a path. After "--" everything does, so "-- -a.txt" names the file
        // "-a.txt".
        if (options_ended || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-")) {
            o.paths << arg;
            continue;
        }
        if (arg == QStringLiteral("--")) {
            options_ended = true;
            continue;
        }

        // "--name value" and "--name=value" both work for options that take a value.
        QString name = arg;
        std::optional<QString> inline_value;
        // Splits at the first equals sign, so "--style=a=b" has the value "a=b". Short options are
        // not split: "-q=1" stays whole and ends as an unknown option.
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith(QStringLiteral("--")) && eq > 0) {
            name = arg.left(eq);
            inline_value = arg.mid(eq + 1);
        }
        // Call it at most once per option: without an inline value it moves i on, so that the loop
        // does not read the value as an argument of its own. The next argument is taken even when
        // it starts with a dash, which lets "--main-spacing -5" work. "--main-font=" counts as
        // given, with an empty value.
        auto value = [&]() -> QString {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size())
                usage(QStringLiteral("%1 缺少取值").arg(name), QStringLiteral("%1 needs a value").arg(name));
            return args[++i];
        };
        // Refuses "--fit=0", which would otherwise switch the option on.
        auto no_value = [&] {
            if (inline_value)
                usage(QStringLiteral("%1 不带取值").arg(name), QStringLiteral("%1 takes no value").arg(name));
        };

        // Help and version only set a flag and the loop goes on, so a wrong argument after
        // "--help" still throws.
        if (name == QStringLiteral("-h") || name == QStringLiteral("--help")) { no_value(); o.help = true; }
        else if (name == QStringLiteral("--version")) { no_value(); o.version = true; }
        else if (name == QStringLiteral("-q") || name == QStringLiteral("--quiet")) { no_value(); o.quiet = true; }
        else if (name == QStringLiteral("--settings")) o.settings_file = read_settings_file(name, value());
        else if (name == QStringLiteral("--style")) o.style = value();
        else if (name == QStringLiteral("--out")) o.out_dir = read_folder_text(name, value());
        else if (name == QStringLiteral("--copies")) o.copies = read_copies(name, value());
        else if (name == QStringLiteral("--keep-base")) { no_value(); o.keep_base = true; }
        else if (name == QStringLiteral("--size")) read_size(name, value(), o);
        else if (name == QStringLiteral("--layout")) o.layout = read_layout(name, value());
        else if (name == QStringLiteral("--columns")) o.columns = read_columns(name, value());
        else if (name == QStringLiteral("--main-font")) o.main_font = read_font(name, value());
        else if (name == QStringLiteral("--small-font")) o.small_font = read_font(name, value());
        else if (name == QStringLiteral("--no-main")) { no_value(); o.no_main = true; }
        else if (name == QStringLiteral("--no-bottom")) { no_value(); o.no_bottom = true; }
        else if (name == QStringLiteral("--fit")) { no_value(); o.fit = true; }
        else if (name == QStringLiteral("--video")) o.video_dir = read_video_folder(name, value());
        else if (name == QStringLiteral("--opening")) o.opening = read_seconds(name, value(), 0.5, 30);
        else if (name == QStringLiteral("--fade")) o.fade = read_seconds(name, value(), 0, 3);
        else if (name == QStringLiteral("--reencode-all")) { no_value(); o.reencode_all = true; }
        else if (name == QStringLiteral("--main-spacing")) o.main_spacing = read_spacing(name, value());
        else if (name == QStringLiteral("--seal-color")) o.seal_color = read_colour(name, value());
        else usage(QStringLiteral("未知选项：%1").arg(arg), QStringLiteral("unknown option: %1").arg(arg));
    }
    return o;
}

// The tests on optional values ask whether the option was given, not what it holds: 0 copies, a
// fade of 0 and an empty font are all written.
void apply_to_form(const CliOptions& o, FormValues& form) {
    if (o.out_dir) form.set_text(form_name(&StickerConfig::out_dir), *o.out_dir);
    if (o.copies) form.set_text(form_name(&StickerConfig::make_variant_copies), QString::number(*o.copies));
    // Flags are written only when given; without the option the form keeps its own setting, on or
    // off.
    if (o.keep_base) form.set_flag(form_name(&StickerConfig::keep_base_png), true);
    if (o.width) form.set_text(form_name(&StickerConfig::canvas_w), QString::number(*o.width));
    if (o.height) form.set_text(form_name(&StickerConfig::canvas_h), QString::number(*o.height));
    if (o.layout) form.set_text(form_name(&StickerConfig::main_layout), *o.layout);
    if (o.columns) form.set_text(form_name(&StickerConfig::main_columns), *o.columns);
    if (o.main_font) form.set_text(form_name(&StickerConfig::main_font), *o.main_font);
    if (o.small_font) form.set_text(form_name(&StickerConfig::small_font), *o.small_font);
    // The option says no while the field says whether to draw, hence false.
    if (o.no_main) form.set_flag(form_name(&StickerConfig::gen_main), false);
    if (o.no_bottom) form.set_flag(form_name(&StickerConfig::gen_bottom), false);
    if (o.fit) form.set_flag(form_name(&StickerConfig::main_auto_shrink), true);
    if (o.main_spacing) form.set_text(form_name(&StickerConfig::main_spacing), QString::number(*o.main_spacing));
    if (o.seal_color) form.set_text(form_name(&StickerConfig::seal_color), *o.seal_color);
    if (o.video_dir) form.set_text(form_name(&StickerConfig::video_dir), *o.video_dir);
    // QString::number keeps six significant digits by default, so 12.3456789 goes into the form as
    // "12.3457".
    if (o.opening) form.set_text(form_name(&StickerConfig::opening_seconds), QString::number(*o.opening));
    if (o.fade) form.set_text(form_name(&StickerConfig::fade_seconds), QString::number(*o.fade));
    if (o.reencode_all) form.set_flag(form_name(&StickerConfig::reencode_all), true);
}

}  // namespace lt::cli
