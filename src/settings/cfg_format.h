#pragma once
// The record as the settings file's JSON object, both ways.

#include "settings/cfg_readings.h"
#include "common/sticker_config.h"

#include <QByteArray>

#include <functional>
#include <string_view>

namespace lt {

// Every field under its key, in record order, in its declared type.
CfgJson cfg_to_object(const StickerConfig& cfg);

// The typed record from an object of all fields whose values may have any JSON type (a file
// edited by hand, or written by an older version). Keys that name no field are ignored, missing
// keys keep the default. A value of another type than its field's converts like this:
// - text field: an integer or real gives its decimal text; null, true/false, an array or an
//   object gives the field's default.
// - whole-number or flag field: a real is truncated toward zero; true/false give 1/0; a text
//   gives the whole number it spells, else the field's default; null, an array or an object
//   gives the default.
// - real field: an integer gives itself; true/false give 1.0/0.0; a text gives the real number
//   it spells when that is finite, else the default; null, an array or an object the default.
StickerConfig cfg_from_object(const CfgJson& obj);

// The exact bytes of the settings file for this record.
QByteArray serialize_cfg(const StickerConfig& cfg);

// The settings file's exact bytes (serialize_cfg) holding only the fields whose key keep
// accepts, still in record order.
QByteArray serialize_cfg_members(const StickerConfig& cfg, const std::function<bool(std::string_view key)>& keep);

}  // namespace lt
