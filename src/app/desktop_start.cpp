#include "app/desktop_start.h"
#include "program_version.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lt {

const char* app_id() { return LT_APP_ID; }

namespace {

QIcon window_icon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(LT_APP_ID)), QSize(size, size));
    return icon;
}

}  // namespace

DesktopStart prepare_desktop_application(QApplication& app) {
    DesktopStart result;
    QApplication::setApplicationName(QStringLiteral("title-sticker"));
    QApplication::setApplicationDisplayName(QStringLiteral("澜亭字幕坊"));
    QApplication::setApplicationVersion(QStringLiteral(LT_VERSION));
    // Wayland and the task bar match the window to the installed desktop entry by this name.
    QApplication::setDesktopFileName(QLatin1String(LT_APP_ID));
    QApplication::setWindowIcon(window_icon());

    // Dates and sizes in the file dialog follow the language of the rest of the window.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's catalogue comes from the system's Qt installation, never from beside the program.
    auto* qt_texts = new QTranslator(&app);
    if (qt_texts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        result.qt_chinese = QApplication::installTranslator(qt_texts);
    return result;
}

}  // namespace lt
