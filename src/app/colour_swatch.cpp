#include "app/colour_swatch.h"

#include "render/colour.h"

#include <QColor>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace lt {

namespace {

// A wide chip, so that white does not pass for an empty check box.
QIcon swatch(const QColor& colour) {
    QPixmap pixmap(24, 12);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    // A grey edge keeps white and near-white visible on a light button.
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

}  // namespace

void show_colour_swatch(QLineEdit* entry, QPushButton* button) {
    if (!entry || !button) return;
    const auto show = [button](const QString& text) {
        const Rgba c = hex_to_rgba(text);
        const QColor colour(c.r, c.g, c.b);
        button->setIcon(swatch(colour));
        button->setIconSize(QSize(24, 12));
        // The colour shown, for tests and accessibility tools.
        button->setProperty("swatch", colour.name(QColor::HexRgb).toUpper());
    };
    QObject::connect(entry, &QLineEdit::textChanged, button, show);
    show(entry->text());
}

}  // namespace lt
