/*
 * Converts a QString's UTF-16 text into a named charset through ICU, throwing when the conversion
 * fails.
 */
#include "support/encoded_text.h"

#include <unicode/ucnv.h>

#include <stdexcept>

namespace lt::test {

QByteArray encode_text(const QString& text, const char* charset) {
    UErrorCode status = U_ZERO_ERROR;
    // Four bytes per UTF-16 unit plus 8 spare, so 3 units get 20 bytes; the resize below cuts the
    // unused rest.
    QByteArray out(text.size() * 4 + 8, '\0');
    const int32_t len = ucnv_convert(charset, "UTF-16LE", out.data(), static_cast<int32_t>(out.size()),
                                     reinterpret_cast<const char*>(text.utf16()), static_cast<int32_t>(text.size() * 2), &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("cannot encode into ") + charset);
    out.resize(len);
    return out;
}

}  // namespace lt::test
