#include "app/imaging_check.h"

#include "render/compose.h"
#include "render/font.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"
#include "settings/form_init.h"

#include <QImageReader>

#include <exception>

namespace lt {

namespace {

const QString kImagingMissing =
    QStringLiteral("未找到图像处理组件（Qt 图像插件或字体渲染库）。\n请先安装所需组件，再运行本程序。");

}  // namespace

QString imaging_problem() {
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    if (!formats.contains("png") || !formats.contains("jpeg")) return kImagingMissing;
    // The fonts first, on their own: a font file that is broken is no missing component.
    try {
        load_font(QString(), 40);
    } catch (const std::exception& e) {
        return QStringLiteral("没有可用的字体：%1\n请安装中文字体（如 fonts-arphic-ukai），再运行本程序。").arg(QString::fromUtf8(e.what()));
    }
    try {
        // The default look at a small size touches fonts, stroke, shadow, seal and encoding.
        FormValues form = default_form_values();
        form.set_text(form_name(&StickerConfig::canvas_w), QStringLiteral("200"));
        form.set_text(form_name(&StickerConfig::canvas_h), QStringLiteral("400"));
        form.set_text(form_name(&StickerConfig::main_size), QStringLiteral("40"));
        const Overlay overlay = _compose_overlay(form, QStringLiteral("字"), QStringLiteral("副"));
        if (overlay.image.width() != 200 || overlay.image.height() != 400) return kImagingMissing;
        if (encode_png(overlay.image).isEmpty()) return kImagingMissing;
        if (overlay.image.as_qimage().isNull()) return kImagingMissing;
    } catch (const std::exception&) {
        return kImagingMissing;
    } catch (...) {
        return kImagingMissing;
    }
    return {};
}

bool imaging_available() { return imaging_problem().isEmpty(); }

}  // namespace lt
