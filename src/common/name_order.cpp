#include "common/name_order.h"

#include <QList>

#include <unicode/ucol.h>

#include <memory>

namespace lt {

namespace {

struct CollatorClose {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// A collator of its own for each thread: ICU's collators must not be shared while in use.
UCollator* collator() {
    thread_local const std::unique_ptr<UCollator, CollatorClose> made = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh", &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c = ucol_open("", &status);  // the root order still sorts numbers as numbers
        }
        if (c) ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        return std::unique_ptr<UCollator, CollatorClose>(c);
    }();
    return made.get();
}

}  // namespace

QByteArray name_sort_key(const QString& name) {
    UCollator* c = collator();
    const auto* text = reinterpret_cast<const UChar*>(name.utf16());
    const auto length = static_cast<int32_t>(name.size());
    if (!c) return name.toUtf8();
    QByteArray key(64, Qt::Uninitialized);
    int32_t needed = ucol_getSortKey(c, text, length, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (needed > key.size()) {
        key.resize(needed);
        needed = ucol_getSortKey(c, text, length, reinterpret_cast<uint8_t*>(key.data()), needed);
    }
    key.resize(needed > 0 ? needed - 1 : 0);  // without the terminating zero
    return key;
}

bool name_less(const QString& a, const QString& b) { return name_sort_key(a) < name_sort_key(b); }

}  // namespace lt
