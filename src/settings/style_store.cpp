#include "settings/style_store.h"

#include "common/name_order.h"
#include "common/parse.h"
#include "common/paths.h"
#include "settings/cfg_file.h"
#include "settings/cfg_file_read.h"
#include "settings/cfg_format.h"
#include "settings/cfg_load.h"
#include "settings/style_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lt {

namespace {

const QString STYLE_SUFFIX = QStringLiteral(".json");

// Longest file name most file systems take, in bytes.
constexpr qsizetype MAX_FILE_NAME_BYTES = 255;

bool is_forbidden_in_name(QChar c) {
    // Characters no file name may hold on one platform or another, and control characters,
    // which no one means to type into a name.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    return forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

}  // namespace

QString styles_folder_beside(const QString& cfg_path) {
    return QFileInfo(cfg_path).dir().filePath(QStringLiteral(".title_sticker_cn_styles"));
}

QString style_file_path(const QString& folder, const QString& name) { return join_path(folder, name + STYLE_SUFFIX); }

QString clean_style_name(const QString& typed) { return trim_ws(typed).normalized(QString::NormalizationForm_C); }

QString style_file_for(const QString& folder, const QString& name) {
    const QString exact = style_file_path(folder, name);
    if (QFileInfo::exists(exact)) return exact;
    const QString wanted = name.normalized(QString::NormalizationForm_C);
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!file.endsWith(STYLE_SUFFIX) || file.size() == STYLE_SUFFIX.size()) continue;
        if (file.chopped(STYLE_SUFFIX.size()).normalized(QString::NormalizationForm_C) == wanted) return dir.filePath(file);
    }
    return style_file_path(folder, wanted);
}

QString style_refusal_text(const QString& name, const QString& reason) {
    return QStringLiteral("无法读取样式：%1（%2）").arg(name, reason);
}

QString style_name_refusal(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("样式名称不能为空。");
    if (std::any_of(name.begin(), name.end(), is_forbidden_in_name))
        return QStringLiteral("样式名称不能包含以下字符：/ \\ : * ? \" < > |（也不能包含控制字符）。");
    // "." and ".." name folders, and any name of dots alone would be saved as a hidden file
    // that reads like one of them.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == QLatin1Char('.'); }))
        return QStringLiteral("样式名称不能只由句点组成。");
    if ((name + STYLE_SUFFIX).toUtf8().size() > MAX_FILE_NAME_BYTES) return QStringLiteral("样式名称过长。");
    return {};
}

StyleListing list_styles(const QString& folder) {
    StyleListing out;
    const QDir dir(folder);
    if (!dir.exists()) return out;
    QStringList names;
    // Hidden files count: a name may start with a dot.
    for (const QString& file : dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!file.endsWith(STYLE_SUFFIX) || file.size() == STYLE_SUFFIX.size()) continue;
        const QString path = dir.filePath(file);
        if (!QFileInfo(path).isFile() || !read_cfg_bytes(path)) {
            out.unreadable << path;
            continue;
        }
        // A name saved in another normal form (by another program, or before names were
        // normalised) is the same name: it is offered once.
        const QString name = file.chopped(STYLE_SUFFIX.size()).normalized(QString::NormalizationForm_C);
        if (!names.contains(name)) names << name;
    }
    std::stable_sort(names.begin(), names.end(), name_less);
    out.names = names;
    return out;
}

StyleRead read_style(const QString& path) {
    // The style's fields (and the version the upgrades go by) are taken from the file: a
    // settings file copied in as a style brings no folders or window places with it.
    const CfgFileRead read =
        read_cfg_file_object(path, [](std::string_view key) { return key == "cfg_version" || is_style_field(key); });
    if (!read.object) return {std::nullopt, read.reason};
    return {record_from_file_object(*read.object, [](const StickerConfig&) {}), {}};
}

std::optional<StickerConfig> read_style_file(const QString& path) { return read_style(path).style; }

QByteArray serialize_style(const StickerConfig& record) {
    return serialize_cfg_members(record, [](std::string_view key) { return key == "cfg_version" || is_style_field(key); });
}

bool write_style_file(const QString& path, const StickerConfig& record) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    return write_cfg_bytes(path, serialize_style(record));
}

}  // namespace lt
