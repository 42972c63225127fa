/*
 * Builds the 关于 box's rich text from a fixed component table and the two paths the caller passes
 * in, then shows it in a message box.
 */
#include "app/about_box.h"
#include "program_version.h"

#include <QMessageBox>

namespace lt {

namespace {

// Both strings go into the HTML unescaped, so an entry holding < or & must be written as markup;
// they are read as UTF-8.
struct Component {
    const char* name;
    const char* licence;
};

// What the program loads at run time and the package depends on, with the licence each is
// distributed under in Debian.
constexpr Component kComponents[] = {
    {"Qt 6", "GNU LGPL 3.0"},
    {"FreeType", "FreeType License（FTL）"},
    {"HarfBuzz", "MIT（Old MIT）"},
    {"ISA-L（Intel 存储加速库）", "BSD 3-Clause"},
    {"ICU", "Unicode License"},
    {"fontconfig", "MIT"},
    {"nlohmann/json", "MIT"},
    {"字体 AR PL UKai（文鼎 PL 中楷）", "Arphic Public License"},
    {"字体 文泉驿正黑（WenQuanYi Zen Hei）", "GNU GPL 2.0（附字体嵌入例外）"},
    {"字体 Noto Color Emoji", "SIL Open Font License 1.1"},
};

}  // namespace

QString about_text(const QString& settings_file, const QString& styles_folder) {
    QString components;
    for (const Component& c : kComponents)
        components += QStringLiteral("<li>%1：%2</li>").arg(QString::fromUtf8(c.name), QString::fromUtf8(c.licence));
    // The paths are escaped because a folder name may hold < or &. One arg call fills all five
    // places in a single pass, so a path containing "%4" stays as it is instead of receiving the
    // component list. qVersion() gives the Qt loaded at run time, not the one compiled against.
    return QStringLiteral(
               "<h3>澜亭字幕坊 %1</h3>"
               "<p>把 TXT 标题文件做成透明 PNG 标题贴片；命令行程序为 title-sticker-cli。<br>"
               "<a href=\"https://lanting.studio\">https://lanting.studio</a></p>"
               "<p>设置文件：%2<br>样式文件夹：%3</p>"
               "<p>随附组件及其许可：</p><ul>%4</ul>"
               "<p>Qt 运行库版本 %5。各组件的完整许可文本在 /usr/share/doc/ 下与其同名的软件包目录中。</p>")
        .arg(QStringLiteral(LT_VERSION), settings_file.toHtmlEscaped(), styles_folder.toHtmlEscaped(), components,
             QString::fromLatin1(qVersion()));
}

void show_about_box(QWidget* parent, const QString& settings_file, const QString& styles_folder) {
    // Modal: the call returns only once the box is closed.
    QMessageBox::about(parent, QStringLiteral("关于澜亭字幕坊"), about_text(settings_file, styles_folder));
}

}  // namespace lt
