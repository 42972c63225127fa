#include "settings/cfg_load.h"

#include "settings/cfg_fields.h"
#include "settings/cfg_format.h"
#include "settings/cfg_json_reader.h"
#include "settings/cfg_migrations.h"

#include <QFileInfo>

#include <optional>

namespace lt {

namespace {

// The current file when it exists (even when it cannot be read: an unreadable current file
// must not bring back older settings), else the first older file that exists.
std::optional<QString> chosen_file(const CfgPaths& paths) {
    if (QFileInfo::exists(paths.current)) return paths.current;
    for (const QString& p : paths.legacy)
        if (QFileInfo::exists(p)) return p;
    return std::nullopt;
}

// The wanted members of a file's bytes, or nothing when they are not a settings object.
std::optional<CfgJson> field_members(const QByteArray& bytes) {
    const auto& fields = cfg_field_keys();
    return read_cfg_object(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                           [&](std::string_view key) { return fields.contains(key); });
}

}  // namespace

CfgJson cfg_object_from_bytes(const QByteArray& bytes) { return field_members(bytes).value_or(CfgJson::object()); }

StickerConfig record_from_file_object(const CfgJson& file_obj, const CfgRecordWriter& write) {
    CfgJson held = cfg_to_object(StickerConfig{});
    // Values are held as found, whatever their type, until the migrations have read them.
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    migrate_cfg(held, file_obj, [&](const CfgJson& record) { write(cfg_from_object(record)); });
    return cfg_from_object(held);
}

StickerConfig load_cfg_with(const CfgPaths& paths, const CfgRecordWriter& write, bool* current_unreadable) {
    CfgJson file_obj = CfgJson::object();
    if (current_unreadable) *current_unreadable = false;
    if (const auto path = chosen_file(paths)) {
        std::optional<CfgJson> read;
        if (const auto bytes = read_cfg_bytes(*path)) read = field_members(*bytes);
        if (current_unreadable) *current_unreadable = !read && *path == paths.current;
        if (read) file_obj = std::move(*read);
    }
    return record_from_file_object(file_obj, write);
}

}  // namespace lt
