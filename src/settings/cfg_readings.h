#pragma once
// The two lenient readings the version migrations apply to stored values, whatever their JSON
// type. Older versions of the tool stored numbers as texts, flags as true/false and left zeros
// where a value was never set, so these readings decide what such a value means.

#include <nlohmann/json.hpp>

#include <cstdint>

namespace lt {

using CfgJson = nlohmann::ordered_json;

// A whole number with default d. Absent (pass a null value), null, false, the number zero, an
// empty text, an empty array or object give d; an integer gives itself; a real its integer part
// (truncated toward zero); true gives 1; a text the whole number it spells (surrounding white
// space allowed), else d; anything else d. So a stored 0 gives d, not 0.
std::int64_t read_as_whole(const CfgJson& value, std::int64_t d);

// On or off: null, false, the number zero, an empty text, an empty array or object are off;
// everything else is on (the text "0" too).
bool read_as_on(const CfgJson& value);

// A real truncated toward zero, saturating at the ends of the 64-bit range; NaN gives 0.
std::int64_t trunc_to_whole(double v);

}  // namespace lt
