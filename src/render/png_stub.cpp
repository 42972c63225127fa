// Placeholder PNG encoding through Qt until the libpng writer lands.
#include "render/png_writer.h"

#include <QBuffer>
#include <stdexcept>

namespace lt {

QByteArray encode_png(const Image& image) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (!image.as_qimage().save(&buf, "PNG")) throw std::runtime_error("PNG encoding failed");
    return out;
}

}  // namespace lt
