#pragma once
// Why a picture could not be read, in the user's words: Qt's own texts are English and name
// no cause a user can act on.

#include <QString>

class QImageReader;

namespace lt {

// The reason for the reader's last failure; Qt's text follows in parentheses only where it
// says more than the reason does.
QString picture_read_reason(const QImageReader& reader);

}  // namespace lt
