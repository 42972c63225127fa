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
    // A code that holds no literal text shows something for every finite number of a sane size.
    check(shown.size() < 4096 + 4 * code.size());
    if (code.isEmpty() && std::isfinite(value)) check(!shown.isEmpty());
    return 0;
}
