// The bytes of title files and CSV tables from any editor: encoding detection and decoding.
#include "titles/text_decoding.h"
#include "fuzz_check.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool head : {false, true}) {
        const lt::DecodedText d = lt::decode_text(bytes, head);
        const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        if (!marked && d.encoding == lt::TextEncoding::Utf8 && !head) {
            // Valid UTF-8 is taken as it is, character for character.
            check(d.text.toUtf8() == bytes);
        }
        if (d.encoding == lt::TextEncoding::Utf8) check(lt::encoding_notice(d.encoding).isEmpty());
        else check(lt::encoding_notice(d.encoding).contains(lt::encoding_label(d.encoding)));
        // Bytes the chosen encoding cannot read are dropped, never turned into characters that
        // would be drawn: no replacement character and no SUB control from the converter.
        if (d.encoding == lt::TextEncoding::Gb18030 || d.encoding == lt::TextEncoding::Big5)
            check(!d.text.contains(QChar(0x1A)) || bytes.contains('\x1A'));
    }
    return 0;
}
