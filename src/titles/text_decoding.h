#pragma once
// How the bytes of a title file or a CSV table become text. Files come from Chinese Windows
// as often as from anywhere else: Notepad's "ANSI" is GBK, its "Unicode" is UTF-16 with a
// byte-order mark, and Excel's CSV follows the system's code page.

#include <QByteArray>
#include <QString>

namespace lt {

enum class TextEncoding { Utf8, Utf16, Utf32, Gb18030, Big5 };

struct DecodedText {
    QString text;  // without the byte-order mark
    TextEncoding encoding = TextEncoding::Utf8;
};

// UTF-8 with or without a byte-order mark, UTF-16 LE/BE with one or recognised by its zero
// bytes without one, and UTF-32 LE/BE with one are read as such. Other bytes that are not
// valid UTF-8 (a UTF-8 mark in front of them included) are read as GB18030 (a superset of GBK
// and GB2312), or as Big5 when uchardet recognises that. Sequences the chosen encoding cannot read are dropped.
// head_of_longer: the bytes are the beginning of a longer file, so a character cut in two at
// their end does not count against UTF-8.
DecodedText decode_text(const QByteArray& bytes, bool head_of_longer = false);

// Strict UTF-8: a byte that does not begin a complete valid sequence is dropped.
QString decode_utf8_dropping_invalid(const QByteArray& bytes);

// "GB18030", "Big5", "UTF-16", "UTF-32" ("UTF-8" for UTF-8).
QString encoding_label(TextEncoding encoding);

// The notice for a file that was not UTF-8, without the file name in front:
// "不是 UTF-8 编码，已按 GB18030 读取。"; empty for UTF-8.
QString encoding_notice(TextEncoding encoding);

}  // namespace lt
