#pragma once
// What the desktop program settles before its first window: Qt's own texts in Chinese, the
// window icon, and the names the desktop knows the program by.

class QApplication;

namespace lt {

// The file name stem of the desktop entry, the icon and the AppStream data.
const char* app_id();

struct DesktopStart {
    // Whether Qt's Chinese catalogue was found and installed.
    bool qt_chinese = false;
};

// Every text of ours is Chinese, so the toolkit's own texts (dialog buttons, the file and colour
// dialogs) are Chinese too, whatever the locale the program starts in.
DesktopStart prepare_desktop_application(QApplication& app);

}  // namespace lt
