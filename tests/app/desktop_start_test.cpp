// What the program settles at start: Qt's own dialogs speak Chinese whatever the locale, and
// every window carries the program's icon. A test program of its own, since the translation
// stays installed for the rest of the process.
#include "app/desktop_start.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace lt {
namespace {

class DesktopStart : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The machine's language is English; the program's texts are Chinese regardless.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        started = prepare_desktop_application(*qApp);
    }
    static inline lt::DesktopStart started;
};

TEST_F(DesktopStart, TheFileDialogsTypeColumnReadsChinese) {
    const std::pair<const char*, const char*> texts[] = {{"Folder", "文件夹"}, {"%1 File", "%1 文件"}, {"Drive", "驱动器"}};
    for (const auto& [en, zh] : texts)
        EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", en, "All other platforms"), QString::fromUtf8(zh)) << en;
    // No display name for Qt to append to every window title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

TEST_F(DesktopStart, MessageBoxButtonsReadChinese) {
    ASSERT_TRUE(started.qt_chinese) << "qtbase_zh_CN.qm from qt6-translations-l10n";
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("继续吗？"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const std::pair<QMessageBox::StandardButton, QString> buttons[] = {
        {QMessageBox::Ok, QStringLiteral("确定")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        // Qt's catalogue gives these two their keyboard mnemonics, shown as 是(Y) and 否(N).
        {QMessageBox::Yes, QStringLiteral("是(&Y)")},
        {QMessageBox::No, QStringLiteral("否(&N)")},
    };
    for (const auto& [button, text] : buttons) EXPECT_EQ(box.button(button)->text(), text);
}

TEST_F(DesktopStart, FileAndColourDialogsReadChinese) {
    QFileDialog files(nullptr, QStringLiteral("选择文件"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    const QLabel* look_in = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(look_in, nullptr);
    EXPECT_EQ(look_in->text(), QStringLiteral("查找范围："));
    EXPECT_EQ(files.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    QStringList labels;
    for (const QLabel* label : colours.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("基本颜色(&B)"))) << labels.join(QLatin1Char('|')).toStdString();
}

TEST_F(DesktopStart, EveryWindowCarriesTheIconAtEachSize) {
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    for (const int s : {16, 24, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

}  // namespace
}  // namespace lt
