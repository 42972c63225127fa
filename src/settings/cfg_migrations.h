#pragma once
// Upgrading settings stored by older versions of the tool, step by step. The steps work on the
// values as they were found in the file, whatever their JSON type, because the readings they
// apply (cfg_readings.h) give meaning to texts, true/false and zeros of older files.

#include "settings/cfg_readings.h"

#include <QString>

#include <functional>

namespace lt {

// "#RRGGBB" in upper case for a text colour of six or three hexadecimal digits, with or
// without "#" and surrounding white space; empty text for anything else (non-texts included).
QString _norm_hex(const CfgJson& value);

// On for the spellings of black older versions stored: "#000000", "000000", "#000", "000",
// "black" (white space around and letter case do not matter).
bool _is_black(const QString& text);

// Runs the steps of its table (152, 155, 156, 157, 159, 160, 161, 162, 163, 164) in order on the held values (an object holding every field),
// each only while the held cfg_version is below its threshold. Each step ends by setting
// cfg_version to its threshold and handing the whole held record to write. file_obj is the
// object read from the file (empty when none was read): it alone tells whether the file stored
// bottom_stroke_on.
void migrate_cfg(CfgJson& held, const CfgJson& file_obj, const std::function<void(const CfgJson&)>& write);

}  // namespace lt
