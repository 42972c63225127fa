/*
 * Gives loosely typed JSON values one on/off and one whole-number meaning. The whole-number
 * reading asks the on/off reading first, so whatever counts as off takes the caller's default
 * before its type matters. What is left is converted by type, with reals and large unsigned
 * numbers held at the ends of the int64 range.
 */
#include "settings/cfg_readings.h"

#include "common/parse.h"

#include <QString>

#include <cmath>
#include <limits>

namespace lt {

std::int64_t trunc_to_whole(double v) {
    if (std::isnan(v)) return 0;
    const double t = std::trunc(v);
    // 2^63 is exactly representable; everything at or beyond it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (t >= kLimit) return std::numeric_limits<std::int64_t>::max();
    // -2^63 is itself a valid int64, hence the strict test. Casting a double outside the range
    // would be undefined behaviour, so both ends are handled before the cast.
    if (t < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

namespace {

// The JSON parser stores non-negative integers as unsigned, so a value above 2^63-1 can arrive
// here; a plain cast would make it negative.
std::int64_t unsigned_to_whole(std::uint64_t v) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return v > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(v);
}

}  // namespace

bool read_as_on(const CfgJson& value) {
    switch (value.type()) {
    case CfgJson::value_t::null:
    case CfgJson::value_t::discarded:
        return false;
    case CfgJson::value_t::boolean:
        return value.get<bool>();
    case CfgJson::value_t::number_integer:
        return value.get<std::int64_t>() != 0;
    case CfgJson::value_t::number_unsigned:
        return value.get<std::uint64_t>() != 0;
    case CfgJson::value_t::number_float:
        return value.get<double>() != 0.0;
    case CfgJson::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case CfgJson::value_t::array:
    case CfgJson::value_t::object:
    case CfgJson::value_t::binary:
        return !value.empty();
    }
    return false;
}

std::int64_t read_as_whole(const CfgJson& value, std::int64_t d) {
    // With d = 160 a stored number 0 returns 160 here, while the text "0" counts as on and goes on
    // to safe_int.
    if (!read_as_on(value)) return d;
    switch (value.type()) {
    case CfgJson::value_t::boolean:
        return 1;
    case CfgJson::value_t::number_integer:
        return value.get<std::int64_t>();
    case CfgJson::value_t::number_unsigned:
        return unsigned_to_whole(value.get<std::uint64_t>());
    case CfgJson::value_t::number_float:
        return trunc_to_whole(value.get<double>());
    case CfgJson::value_t::string:
        return safe_int(QString::fromStdString(value.get_ref<const std::string&>()), d);
    // Non-empty arrays, objects and binaries end here; null has already left as off.
    default:
        return d;
    }
}

}  // namespace lt
