// The settings file's text, as a user's editor or a broken disk may leave it: reading must
// never crash or slow down, must agree with the JSON library wherever that library can read the
// text, and whatever is read must load, upgrade and write back as a valid settings file.
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/cfg_json_reader.h"
#include "settings/cfg_migrations.h"
#include "fuzz_check.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool wanted(std::string_view key) { return lt::cfg_field_keys().contains(key); }

// What the reader keeps of a nested container: whether it is empty.
lt::CfgJson kept_form(const nlohmann::json& v) {
    if (v.is_array()) return v.empty() ? lt::CfgJson::array() : lt::CfgJson::array({nullptr});
    if (v.is_object()) return v.empty() ? lt::CfgJson::object() : lt::CfgJson::object({{"", nullptr}});
    return lt::CfgJson(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = lt::read_cfg_object(text, wanted);

    // The same verdict as the JSON library, except for numbers beyond the double range, which
    // the library refuses and the settings reader reads as infinity, and for a NUL byte, which
    // the library takes for the end of the text (it would read "{}\0junk" as "{}") while JSON
    // allows it nowhere.
    if (text.find('\0') != std::string_view::npos) {
        check(!read.has_value());
    } else if (!text.starts_with("\xEF\xBB\xBF")) {
        try {
            const nlohmann::json ref = nlohmann::json::parse(text);
            check(read.has_value() == ref.is_object());
            if (read && ref.is_object()) {
                for (const auto& [key, value] : ref.items())
                    if (wanted(key)) check(read->contains(key) && (*read)[key] == kept_form(value));
                for (const auto& [key, value] : read->items()) check(ref.contains(key));
            }
        } catch (const nlohmann::json::parse_error&) {
            check(!read.has_value());
        } catch (const nlohmann::json::out_of_range&) {
            // a number beyond the double range: the reader decides alone
        }
    }

    // Loading as the program does, with the upgrades written nowhere.
    lt::CfgJson held = lt::cfg_to_object(lt::StickerConfig{});
    const lt::CfgJson file_obj = read.value_or(lt::CfgJson::object());
    for (const auto& [key, value] : file_obj.items())
        if (held.contains(key)) held[key] = value;
    lt::migrate_cfg(held, file_obj, [](const lt::CfgJson&) {});
    const lt::StickerConfig cfg = lt::cfg_from_object(held);

    // What is written reads back as the same record.
    const QByteArray written = lt::serialize_cfg(cfg);
    const auto again = lt::read_cfg_object(std::string_view(written.constData(), std::size_t(written.size())), wanted);
    check(again.has_value());
    check(lt::serialize_cfg(lt::cfg_from_object(*again)) == written);
    return 0;
}
