#include "cli/cli_style.h"

#include "cli/cli_options.h"
#include "settings/builtin_styles.h"
#include "settings/style_store.h"

#include <QFileInfo>

namespace lt::cli {

namespace {

bool holds_folder(const QString& value) { return value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('\\')); }

[[noreturn]] void usage(const QString& zh, const QString& en) {
    throw UsageError(QStringLiteral("%1 / %2").arg(zh, en).toStdString());
}

StickerConfig read_or_refuse(const QString& shown, const QString& path) {
    StyleRead read = read_style(path);
    if (read.style) return *read.style;
    usage(style_refusal_text(shown, read.reason), QStringLiteral("--style: cannot read the style: %1").arg(shown));
}

}  // namespace

StickerConfig read_cli_style(const QString& value, const QString& styles_folder) {
    // A saved style is found by its name first, also one whose name ends in ".json"; a file
    // of the same name is reached with its folder ("./x.json").
    const QString name = clean_style_name(value);
    if (!holds_folder(value) && !name.isEmpty() && style_name_refusal(name).isEmpty()) {
        const QString path = style_file_for(styles_folder, name);
        if (QFileInfo::exists(path)) return read_or_refuse(value, path);
    }
    // A style that comes with the program, by its name with or without "（内置）".
    if (!holds_folder(value))
        if (auto builtin = builtin_style(name)) return *builtin;
    if (value.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) || holds_folder(value)) return read_or_refuse(value, value);
    usage(QStringLiteral("--style 找不到样式：%1（样式文件夹：%2）").arg(value, styles_folder),
          QStringLiteral("--style: no such style: %1 (styles folder: %2)").arg(value, styles_folder));
}

}  // namespace lt::cli
