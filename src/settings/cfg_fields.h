#pragma once
// The record's fields by name, in record order: the one list the settings file is read and
// written through, so the file's member order and the record's order cannot drift apart.

#include "common/sticker_config.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <cstdint>
#include <variant>

namespace lt {

using TextMember = QString StickerConfig::*;
using WholeMember = std::int64_t StickerConfig::*;  // whole numbers and flags
using RealMember = double StickerConfig::*;

struct CfgField {
    const char* key;
    std::variant<TextMember, WholeMember, RealMember> member;
};

inline constexpr std::size_t CFG_FIELD_COUNT = 49;

const std::array<CfgField, CFG_FIELD_COUNT>& cfg_fields();

// The keys of all fields, for looking keys up while a file is read.
const std::unordered_set<std::string_view>& cfg_field_keys();

}  // namespace lt
