// 澜亭字幕坊: the desktop program.
#include "app/app_window.h"
#include "app/desktop_start.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    lt::prepare_desktop_application(app);
    lt::App window;
    // Leaves with exit code 1, before show() and the event loop, when the window could not start.
    if (!window.started()) return 1;
    window.show();
    return app.exec();
}
