/*
 * Converts the typed record to a JSON object and back, and writes its text form. Both directions
 * and the writer walk the table from cfg_fields(), whose rows pair a key with a member pointer,
 * and std::visit picks the conversion from the member's type. Reading goes through text_value,
 * whole_value and real_value, which take the default as a fallback and so never reject a value.
 * Writing builds the text directly from the record, without passing through cfg_to_object.
 */
#include "settings/cfg_format.h"

#include "common/parse.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lt {

namespace {

using T = CfgJson::value_t;

std::string utf8(const QString& s) { return s.toStdString(); }
QString from_utf8(const std::string& s) { return QString::fromStdString(s); }

// Booleans have no case of their own and fall to the default along with null and containers,
// unlike in the two numeric readings below.
QString text_value(const CfgJson& v, const QString& def) {
    switch (v.type()) {
    case T::string: return from_utf8(v.get_ref<const std::string&>());
    case T::number_integer: return QString::number(v.get<std::int64_t>());
    case T::number_unsigned: return QString::number(v.get<std::uint64_t>());
    case T::number_float: return shortest_real_text(v.get<double>());
    default: return def;
    }
}

std::int64_t whole_value(const CfgJson& v, std::int64_t def) {
    switch (v.type()) {
    case T::number_integer: return v.get<std::int64_t>();
    case T::number_unsigned: {
        const std::uint64_t u = v.get<std::uint64_t>();
        constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
        // Values above 9223372036854775807 stop at that maximum; a plain cast would turn
        // 18446744073709551615 into -1.
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    case T::number_float: return trunc_to_whole(v.get<double>());
    case T::boolean: return v.get<bool>() ? 1 : 0;
    case T::string: return safe_int(from_utf8(v.get_ref<const std::string&>()), def);
    default: return def;
    }
}

double real_value(const CfgJson& v, double def) {
    switch (v.type()) {
    case T::number_integer: return static_cast<double>(v.get<std::int64_t>());
    case T::number_unsigned: return static_cast<double>(v.get<std::uint64_t>());
    case T::number_float: return v.get<double>();
    case T::boolean: return v.get<bool>() ? 1.0 : 0.0;
    case T::string: {
        const auto r = parse_real(from_utf8(v.get_ref<const std::string&>()));
        // The text may spell something that parses but is not finite, so that is checked
        // separately from a failed parse.
        return r && std::isfinite(*r) ? *r : def;
    }
    default: return def;
    }
}

// JSON has no NaN or infinity; the field's default keeps the file readable.
double writable_real(double v, double def) { return std::isfinite(v) ? v : def; }

}  // namespace

CfgJson cfg_to_object(const StickerConfig& cfg) {
    static const StickerConfig defaults;
    CfgJson obj = CfgJson::object();
    for (const CfgField& f : cfg_fields()) {
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(cfg.*member)>;
                // Member types other than QString and double land in the last branch, so a new
                // kind of field needs its own branch here, in cfg_from_object and in
                // serialize_cfg_members.
                if constexpr (std::is_same_v<V, QString>) obj[f.key] = utf8(cfg.*member);
                else if constexpr (std::is_same_v<V, double>) obj[f.key] = writable_real(cfg.*member, defaults.*member);
                else obj[f.key] = cfg.*member;
            },
            f.member);
    }
    return obj;
}

StickerConfig cfg_from_object(const CfgJson& obj) {
    StickerConfig cfg;
    if (!obj.is_object()) return cfg;
    for (const CfgField& f : cfg_fields()) {
        const auto it = obj.find(f.key);
        if (it == obj.end()) continue;
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(cfg.*member)>;
                // The member still holds its default at this point, which is why its current value
                // can be passed as the fallback.
                if constexpr (std::is_same_v<V, QString>) cfg.*member = text_value(*it, cfg.*member);
                else if constexpr (std::is_same_v<V, double>) cfg.*member = real_value(*it, cfg.*member);
                else cfg.*member = whole_value(*it, cfg.*member);
            },
            f.member);
    }
    return cfg;
}

QByteArray serialize_cfg(const StickerConfig& cfg) {
    return serialize_cfg_members(cfg, [](std::string_view) { return true; });
}

QByteArray serialize_cfg_members(const StickerConfig& cfg, const std::function<bool(std::string_view key)>& keep) {
    static const StickerConfig defaults;
#ifdef Q_OS_WIN
    const std::string nl = "\r\n";
#else
    const std::string nl = "\n";
#endif
    std::string out = "{" + nl;
    // The accepted fields are gathered first so that the loop knows which one is last and leaves
    // out its comma. If none is accepted, the result is just the two braces on separate lines.
    std::vector<const CfgField*> fields;
    for (const CfgField& f : cfg_fields())
        if (keep(f.key)) fields.push_back(&f);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const CfgField& f = *fields[i];
        // Only what JSON requires is escaped; other characters are written as themselves.
        out += "  " + CfgJson(f.key).dump() + ": ";
        // Text is dumped with the replace handler because the library's default one throws on
        // bytes that are not UTF-8. Reals go through shortest_real_text, and a non-finite one is
        // first swapped for the field's default.
        std::visit(
            [&](auto member) {
                using V = std::remove_cvref_t<decltype(cfg.*member)>;
                if constexpr (std::is_same_v<V, QString>)
                    out += CfgJson(utf8(cfg.*member)).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
                else if constexpr (std::is_same_v<V, double>)
                    out += shortest_real_text(writable_real(cfg.*member, defaults.*member)).toStdString();
                else
                    out += std::to_string(cfg.*member);
            },
            f.member);
        if (i + 1 < fields.size()) out += ",";
        out += nl;
    }
    out += "}";
    return QByteArray::fromStdString(out);
}

}  // namespace lt
