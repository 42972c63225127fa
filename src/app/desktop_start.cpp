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

// The few texts of Qt's file dialog that its Chinese catalogue leaves in English: the type
// column's names for folders and files. A catalogue that has them wins.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "文件夹"}, {"Drive", "驱动器"}, {"File", "文件"}, {"%1 File", "%1 文件"}, {"Unknown", "未知"}};
        for (const auto& [en, zh] : texts)
            if (qstrcmp(source, en) == 0) return QString::fromUtf8(zh);
        return {};
    }
};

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
    // No display name: Qt would append it to every window title, and the main window's title
    // already begins with the program's name ("澜亭字幕坊  https://… — 澜亭字幕坊").
    QApplication::setApplicationVersion(QStringLiteral(LT_VERSION));
    // Wayland and the task bar match the window to the installed desktop entry by this name.
    QApplication::setDesktopFileName(QLatin1String(LT_APP_ID));
    QApplication::setWindowIcon(window_icon());

    // Dates and sizes in the file dialog follow the language of the rest of the window.
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's catalogue comes from the system's Qt installation, never from beside the program.
    // Qt asks the translator installed last first: the catalogue goes before the fill-in.
    QApplication::installTranslator(new FileTypeTexts(&app));
    auto* qt_texts = new QTranslator(&app);
    if (qt_texts->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        result.qt_chinese = QApplication::installTranslator(qt_texts);
    return result;
}

}  // namespace lt
