#include "titles/text_decoding.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utypes.h>
#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <memory>

namespace lt {

namespace {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): the length of the
// valid sequence starting at i, or 0 when none starts there; -1 when the bytes end inside a
// sequence that is valid so far.
int utf8_sequence_length(const unsigned char* s, qsizetype n, qsizetype i) {
    const unsigned char c = s[i];
    if (c < 0x80) return 1;
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (int k = 1; k < len; ++k) {
        if (i + k >= n) return -1;
        const unsigned char b = s[i + k];
        const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) return 0;
    }
    return len;
}

bool is_valid_utf8(const QByteArray& bytes, bool head_of_longer) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const int len = utf8_sequence_length(s, n, i);
        if (len == -1) return head_of_longer;
        if (len == 0) return false;
        i += len;
    }
    return true;
}


struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// Through ICU, dropping what the encoding cannot read rather than putting U+FFFD or U+001A
// into a title.
QString decode_with_icu(const char* charset, const QByteArray& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open(charset, &status));
    if (U_FAILURE(status)) return {};
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status)) return {};
    // Every byte gives at most two UTF-16 units in these encodings.
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t len = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                      bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(len);
    return out;
}

struct DetectorCloser {
    void operator()(uchardet* d) const { uchardet_delete(d); }
};

bool looks_like_big5(const QByteArray& bytes) {
    std::unique_ptr<uchardet, DetectorCloser> detector(uchardet_new());
    if (!detector) return false;
    if (uchardet_handle_data(detector.get(), bytes.constData(), static_cast<size_t>(bytes.size())) != 0) return false;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name && qstricmp(name, "BIG5") == 0;
}

}  // namespace

// A byte that does not begin a complete valid sequence is dropped, and decoding resumes at the
// next byte, so a broken sequence never swallows the valid character after it.
QString decode_utf8_dropping_invalid(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QByteArray valid;
    valid.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const int len = utf8_sequence_length(s, n, i);
        if (len <= 0) {
            ++i;
            continue;
        }
        valid.append(bytes.constData() + i, len);
        i += len;
    }
    // A byte-order mark inside the text is text: a second one after the first stays.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(valid);
}

namespace {

// UTF-16 saved without a byte-order mark: text files hold no zero bytes, but UTF-16 holds one
// in every ASCII character, always on the same side of the pair. Some of the pairs must be
// such, and nearly all zeros on one side. Nothing when the bytes do not look so.
std::optional<const char*> bomless_utf16(const QByteArray& bytes) {
    const qsizetype n = bytes.size() - bytes.size() % 2;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        even += bytes[i] == 0;
        odd += bytes[i + 1] == 0;
    }
    const qsizetype pairs = n / 2;
    // A tenth of the pairs at least: a stray zero in a long text is not an encoding.
    if (pairs == 0 || std::max(even, odd) * 10 < pairs) return std::nullopt;
    if (even * 10 <= odd) return "UTF-16LE";
    if (odd * 10 <= even) return "UTF-16BE";
    return std::nullopt;
}

// Whether bytes behind a UTF-8 mark that are not UTF-8 are a GBK text marked wrongly rather
// than a UTF-8 text with a few damaged bytes: every byte reads as GB18030, and fewer of them
// form UTF-8 characters beyond ASCII than break UTF-8.
bool legacy_behind_mark(const QByteArray& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype multibyte = 0, broken = 0;
    for (qsizetype i = 0; i < n;) {
        const int len = utf8_sequence_length(s, n, i);
        if (len <= 0) {
            ++broken;
            ++i;
            continue;
        }
        multibyte += len > 1;
        i += len;
    }
    if (multibyte >= broken) return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> conv(ucnv_open("GB18030", &status));
    if (U_FAILURE(status)) return false;
    ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), bytes.constData(),
                  static_cast<int32_t>(bytes.size()), &status);
    return U_SUCCESS(status);
}

DecodedText decode_legacy(const QByteArray& bytes) {
    if (looks_like_big5(bytes)) return {decode_with_icu("Big5", bytes), TextEncoding::Big5};
    return {decode_with_icu("GB18030", bytes), TextEncoding::Gb18030};
}

}  // namespace

DecodedText decode_text(const QByteArray& bytes, bool head_of_longer) {
    // UTF-32's marks first: FF FE 00 00 also begins UTF-16 LE's.
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) return {decode_with_icu("UTF-32LE", bytes.mid(4)), TextEncoding::Utf32};
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) return {decode_with_icu("UTF-32BE", bytes.mid(4)), TextEncoding::Utf32};
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // A mark in front of bytes that are not UTF-8: a GBK text that an editor marked wrongly.
        const QByteArray rest = bytes.mid(3);
        if (is_valid_utf8(rest, head_of_longer) || !legacy_behind_mark(rest)) return {decode_utf8_dropping_invalid(rest), TextEncoding::Utf8};
        return decode_legacy(rest);
    }
    if (bytes.startsWith("\xFF\xFE")) return {decode_with_icu("UTF-16LE", bytes.mid(2)), TextEncoding::Utf16};
    if (bytes.startsWith("\xFE\xFF")) return {decode_with_icu("UTF-16BE", bytes.mid(2)), TextEncoding::Utf16};
    if (const auto utf16 = bomless_utf16(bytes)) return {decode_with_icu(*utf16, bytes), TextEncoding::Utf16};
    if (is_valid_utf8(bytes, head_of_longer)) return {decode_utf8_dropping_invalid(bytes), TextEncoding::Utf8};
    return decode_legacy(bytes);
}

QString encoding_label(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8: return QStringLiteral("UTF-8");
        case TextEncoding::Utf16: return QStringLiteral("UTF-16");
        case TextEncoding::Utf32: return QStringLiteral("UTF-32");
        case TextEncoding::Gb18030: return QStringLiteral("GB18030");
        case TextEncoding::Big5: return QStringLiteral("Big5");
    }
    return {};
}

QString encoding_notice(TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return {};
    return QStringLiteral("不是 UTF-8 编码，已按 %1 读取。").arg(encoding_label(encoding));
}

}  // namespace lt
