#include "cli/cli_options.h"

#include "common/parse.h"
#include "render/font.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file_read.h"
#include "render/font_families.h"

#include <QDir>
#include <QFileInfo>

namespace lt::cli {

namespace {

QString english_kind(const QString& kind) {
    if (kind == QStringLiteral("文件夹")) return QStringLiteral("a folder");
    if (kind == QStringLiteral("命名管道")) return QStringLiteral("a named pipe");
    if (kind == QStringLiteral("设备")) return QStringLiteral("a device");
    if (kind == QStringLiteral("套接字")) return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

[[noreturn]] void usage(const QString& zh, const QString& en) {
    throw UsageError(QStringLiteral("%1 / %2").arg(zh, en).toStdString());
}

// The range of the form field the option stands in for.
std::int64_t clamp_to_field(std::int64_t v, WholeMember member) {
    const CfgField& f = cfg_field(member);
    return clamp(v, static_cast<std::int64_t>(f.lo), static_cast<std::int64_t>(f.hi));
}

// "{w}x{h}" split at the lower-case x as the canvas presets are, each side a whole number,
// then clamped as the size fields are.
void read_size(const QString& option, const QString& value, CliOptions& o) {
    const QStringList parts = trim_ws(value).split(QLatin1Char('x'));
    const auto w = parts.size() == 2 ? parse_whole(parts[0]) : std::nullopt;
    const auto h = parts.size() == 2 ? parse_whole(parts[1]) : std::nullopt;
    if (!w || !h)
        usage(QStringLiteral("%1 的值应为 宽x高：%2").arg(option, value),
              QStringLiteral("%1 expects WIDTHxHEIGHT: %2").arg(option, value));
    o.width = static_cast<int>(clamp_to_field(*w, &StickerConfig::canvas_w));
    o.height = static_cast<int>(clamp_to_field(*h, &StickerConfig::canvas_h));
}

int read_copies(const QString& option, const QString& value) {
    const auto n = parse_whole(value);
    if (!n)
        usage(QStringLiteral("%1 的值应为整数：%2").arg(option, value),
              QStringLiteral("%1 expects a whole number: %2").arg(option, value));
    return static_cast<int>(clamp_to_field(*n, &StickerConfig::make_variant_copies));
}

QString read_layout(const QString& option, const QString& value) {
    const QString v = trim_ws(value);
    if (!cfg_field(&StickerConfig::main_layout).choices().contains(v))
        usage(QStringLiteral("%1 的值应为 竖排 或 横排：%2").arg(option, value),
              QStringLiteral("%1 expects 竖排 (vertical) or 横排 (horizontal): %2").arg(option, value));
    return v;
}

// An empty value asks for the system fonts, as an empty font field does; a path that names no
// file would silently fall back to them, so it is refused here. A folder, pipe or device is no
// font either: the message says what it is.
QString read_font(const QString& option, const QString& value) {
    const QString v = trim_ws(value);
    if (const auto kind = non_regular_kind(v))
        usage(QStringLiteral("%1 无法加载字体：%2（%3，不是普通文件）").arg(option, value, *kind),
              QStringLiteral("%1: cannot load font: %2 (%3, not a regular file)").arg(option, value, english_kind(*kind)));
    // "path#index" names a face of a collection, as the window's font list stores it.
    if (!v.isEmpty() && !QFileInfo(font_field_location(v).path).isFile())
        usage(QStringLiteral("%1 的字体文件不存在：%2").arg(option, value),
              QStringLiteral("%1: no such font file: %2").arg(option, value));
    return v;
}

QString read_folder_text(const QString& option, const QString& value) {
    const QString v = trim_ws(value);
    if (v.isEmpty())
        usage(QStringLiteral("%1 的值为空").arg(option), QStringLiteral("%1 expects a folder").arg(option));
    // Absolute, so the log says where the files went whatever the shell's current folder.
    return QDir::cleanPath(QFileInfo(v).absoluteFilePath());
}

QString read_settings_file(const QString& option, const QString& value) {
    if (!QFileInfo(value).isFile())
        usage(QStringLiteral("%1 的设置文件不存在：%2").arg(option, value),
              QStringLiteral("%1: no such settings file: %2").arg(option, value));
    // A file named on purpose that does not read as settings must not quietly become the defaults.
    const CfgFileRead read = read_cfg_file_object(value, [](std::string_view) { return false; });
    if (!read.object)
        usage(QStringLiteral("%1 的设置文件无法读取：%2（%3）").arg(option, value, read.reason),
              QStringLiteral("%1: cannot read the settings file %2").arg(option, value));
    return value;
}

}  // namespace

CliOptions parse_cli_args(const QStringList& args) {
    CliOptions o;
    bool options_ended = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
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
        if (const qsizetype eq = arg.indexOf(QLatin1Char('=')); arg.startsWith(QStringLiteral("--")) && eq > 0) {
            name = arg.left(eq);
            inline_value = arg.mid(eq + 1);
        }
        auto value = [&]() -> QString {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size())
                usage(QStringLiteral("%1 缺少取值").arg(name), QStringLiteral("%1 needs a value").arg(name));
            return args[++i];
        };
        auto no_value = [&] {
            if (inline_value)
                usage(QStringLiteral("%1 不带取值").arg(name), QStringLiteral("%1 takes no value").arg(name));
        };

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
        else if (name == QStringLiteral("--main-font")) o.main_font = read_font(name, value());
        else if (name == QStringLiteral("--small-font")) o.small_font = read_font(name, value());
        else if (name == QStringLiteral("--no-main")) { no_value(); o.no_main = true; }
        else if (name == QStringLiteral("--no-bottom")) { no_value(); o.no_bottom = true; }
        else if (name == QStringLiteral("--fit")) { no_value(); o.fit = true; }
        else usage(QStringLiteral("未知选项：%1").arg(arg), QStringLiteral("unknown option: %1").arg(arg));
    }
    return o;
}

void apply_to_form(const CliOptions& o, FormValues& form) {
    if (o.out_dir) form.set_text(form_name(&StickerConfig::out_dir), *o.out_dir);
    if (o.copies) form.set_text(form_name(&StickerConfig::make_variant_copies), QString::number(*o.copies));
    if (o.keep_base) form.set_flag(form_name(&StickerConfig::keep_base_png), true);
    if (o.width) form.set_text(form_name(&StickerConfig::canvas_w), QString::number(*o.width));
    if (o.height) form.set_text(form_name(&StickerConfig::canvas_h), QString::number(*o.height));
    if (o.layout) form.set_text(form_name(&StickerConfig::main_layout), *o.layout);
    if (o.main_font) form.set_text(form_name(&StickerConfig::main_font), *o.main_font);
    if (o.small_font) form.set_text(form_name(&StickerConfig::small_font), *o.small_font);
    if (o.no_main) form.set_flag(form_name(&StickerConfig::gen_main), false);
    if (o.no_bottom) form.set_flag(form_name(&StickerConfig::gen_bottom), false);
    if (o.fit) form.set_flag(form_name(&StickerConfig::main_auto_shrink), true);
}

}  // namespace lt::cli
