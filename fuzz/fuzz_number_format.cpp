// Number format codes as a workbook's styles part carries them, applied to numbers.
#include "titles/number_format.h"
#include "fuzz_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first eight bytes are the number, the rest the code.
    if (size < sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data) + sizeof value, static_cast<qsizetype>(size - sizeof value));
    const QString shown = lt::format_number(value, code, (size & 1) != 0);
    // What a code shows grows with the code, never more: each of its characters shows at most
    // the whole number's text (a text placeholder, @, does: up to 21 characters).
    check(shown.size() < 4096 + 24 * code.size());
    // No code at all shows every finite number.
    if (code.isEmpty() && std::isfinite(value)) check(!shown.isEmpty());
    return 0;
}
