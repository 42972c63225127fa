// Colour texts from the form, the settings file and the command line.
#include "render/colour.h"
#include "settings/cfg_migrations.h"
#include "fuzz_check.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int alpha = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const lt::Rgba c = lt::hex_to_rgba(text, alpha);
    check(c.a == alpha);

    const QString norm = lt::_norm_hex(lt::CfgJson(text.toStdString()));
    if (!norm.isEmpty()) {
        check(norm.size() == 7 && norm.startsWith(u'#'));
        check(lt::_norm_hex(lt::CfgJson(norm.toStdString())) == norm);
        // A colour the upgrade accepts reads as the same colour everywhere.
        const lt::Rgba n = lt::hex_to_rgba(norm, alpha);
        check(n.r == c.r && n.g == c.g && n.b == c.b);
    }
    (void)lt::_is_black(text);
    return 0;
}
