#include "app/imaging_check.h"

#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"
#include "settings/form_init.h"

#include <QImageReader>

#include <exception>

namespace lt {

bool imaging_available() {
    try {
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        if (!formats.contains("png") || !formats.contains("jpeg")) return false;

        // The default look at a small size touches fonts, stroke, shadow, seal and encoding.
        FormValues form = default_form_values();
        form.set_text(QStringLiteral("var_w"), QStringLiteral("200"));
        form.set_text(QStringLiteral("var_h"), QStringLiteral("400"));
        form.set_text(QStringLiteral("var_main_size"), QStringLiteral("40"));
        const Overlay overlay = _compose_overlay(form, QStringLiteral("字"), QStringLiteral("副"));
        if (overlay.image.width() != 200 || overlay.image.height() != 400) return false;
        if (encode_png(overlay.image).isEmpty()) return false;
        return !overlay.image.as_qimage().isNull();
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace lt
