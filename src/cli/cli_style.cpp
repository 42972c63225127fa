#include "cli/cli_style.h"

#include "cli/cli_options.h"
#include "settings/style_store.h"

#include <QFileInfo>

namespace lt::cli {

namespace {

bool names_a_file(const QString& value) {
    return value.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) || value.contains(QLatin1Char('/')) ||
           value.contains(QLatin1Char('\\'));
}

[[noreturn]] void usage(const QString& zh, const QString& en) {
    throw UsageError(QStringLiteral("%1 / %2").arg(zh, en).toStdString());
}

}  // namespace

StickerConfig read_cli_style(const QString& value, const QString& styles_folder) {
    if (names_a_file(value)) {
        if (const auto style = read_style_file(value)) return *style;
        usage(QStringLiteral("--style 的样式文件无法读取：%1").arg(value),
              QStringLiteral("--style: cannot read the style file: %1").arg(value));
    }
    const QString name = clean_style_name(value);
    const QString path = style_file_path(styles_folder, name);
    if (name.isEmpty() || !style_name_refusal(name).isEmpty() || !QFileInfo::exists(path))
        usage(QStringLiteral("--style 找不到样式：%1（样式文件夹：%2）").arg(value, styles_folder),
              QStringLiteral("--style: no such style: %1 (styles folder: %2)").arg(value, styles_folder));
    if (const auto style = read_style_file(path)) return *style;
    usage(QStringLiteral("--style 的样式文件无法读取：%1").arg(path),
          QStringLiteral("--style: cannot read the style file: %1").arg(path));
}

}  // namespace lt::cli
