// 澜亭字幕坊: the desktop program.
#include "app/app_window.h"
#include "app/desktop_start.h"
#include "render/kept_glyphs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lt::prepare_desktop_application(app);
    lt::App window;
    if (!window.started()) return 1;
    window.show();
    const int code = app.exec();
    // What the preview drew since the last run is there at the next start.
    lt::keep_new_glyphs();
    return code;
}
