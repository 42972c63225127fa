// The lenient number readers behind every form field and command-line value.
#include "common/parse.h"
#include "settings/cfg_readings.h"
#include "fuzz_check.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto whole = lt::parse_whole(text);
    // Text that parse_whole rejects must yield exactly the fallback, here 7; anything it accepts
    // must come through unchanged.
    check(lt::safe_int(text, 7) == whole.value_or(7));
    (void)lt::read_as_whole(lt::CfgJson(text.toStdString()), 7);
    (void)lt::read_as_on(lt::CfgJson(text.toStdString()));

    const auto real = lt::parse_real(text);
    const double f = lt::safe_float(text, 0.25);
    // NaN never equals itself, so a parsed NaN is matched with isnan; infinities still compare
    // with ==.
    check(real ? (std::isnan(*real) ? std::isnan(f) : f == *real) : f == 0.25);
    if (real && std::isfinite(*real)) {
        // The shortest text reads back as the same value.
        const auto back = lt::parse_real(lt::shortest_real_text(*real));
        check(back && *back == *real);
        (void)lt::fixed4(*real);
    }
    // f may still be NaN or infinite here. NaN fails both comparisons below, so clamp has to turn
    // even that into a number from 0 to 1.
    const double c = lt::clamp(f, 0.0, 1.0);
    check(c >= 0.0 && c <= 1.0);
    (void)lt::int_in(text, 5, -3, 9);
    return 0;
}
