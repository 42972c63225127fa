#pragma once
// Reading the settings file's text. Only members of the top-level object that the caller wants
// are kept, and of a nested array or object only whether it is empty, so neither the depth of
// nesting nor the number of members can make reading slow or deep: time is linear in the
// text, memory bounded by the wanted members, and no step recurses.

#include "settings/cfg_readings.h"

#include <functional>
#include <optional>
#include <string_view>

namespace lt {

// The wanted members of the text's top-level object, or nothing when the text is not valid
// UTF-8, starts with a byte-order mark, is not valid JSON, or holds something other than an
// object. Validity is that of the usual strict JSON reader (no comments, no trailing commas, no
// lone surrogate escapes, no NaN or Infinity words), with one difference: a number beyond the
// double range reads as plus or minus infinity instead of making the whole text unreadable.
// When a key occurs twice, the last occurrence counts. A nested array or object is kept as
// [] or {} when empty and as [null] or {"": null} otherwise, which is all that the readings of
// stored values ever look at.
std::optional<CfgJson> read_cfg_object(std::string_view text, const std::function<bool(std::string_view key)>& wanted);

}  // namespace lt
