#include "common/name_order.h"

#include <QList>

namespace lt {

std::vector<char32_t> lower_codepoints(const QString& s) {
    const auto ucs = s.toLower().toUcs4();
    return {ucs.begin(), ucs.end()};
}

bool codepoint_less(const QString& a, const QString& b) { return lower_codepoints(a) < lower_codepoints(b); }

}  // namespace lt
