#pragma once
// A file in the settings format (the settings file, a style file) read whole as an object, or
// the reason in words why it cannot be: missing, not a regular file, too large, unreadable,
// empty, not UTF-8, not JSON, not an object.

#include "settings/cfg_readings.h"

#include <QString>

#include <functional>
#include <optional>
#include <string_view>

namespace lt {

struct CfgFileRead {
    std::optional<CfgJson> object;  // the wanted members; absent when the file was refused
    QString reason;                 // why it was refused ("不是有效的 JSON，…"); empty when read
};

CfgFileRead read_cfg_file_object(const QString& path, const std::function<bool(std::string_view key)>& wanted);

}  // namespace lt
