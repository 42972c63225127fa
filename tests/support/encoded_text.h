#pragma once
// Title texts saved the way other programs save them: a text encoded by ICU into a named
// charset (GBK, Big5, UTF-16LE …), so that fixtures in other encodings are made by code.

#include <QByteArray>
#include <QString>

namespace lt::test {

QByteArray encode_text(const QString& text, const char* charset);

}  // namespace lt::test
