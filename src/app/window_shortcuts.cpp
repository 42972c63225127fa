/*
 * Works through one table that pairs each button with its keys, writing the tooltip that names
 * them and creating the shortcuts that press it.
 */
#include "app/window_shortcuts.h"

#include "app/main_form.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace lt {

void add_window_shortcuts(QWidget* window, const MainForm& f) {
    struct Entry {
        QPushButton* button;
        QString what;                // the tooltip before the keys
        QString shown;               // the keys as the tooltip names them
        QList<QKeySequence> keys;
    };
    // Qt counts the main Enter key (Key_Return) and the keypad's (Key_Enter) as two keys, so
    // Ctrl+Enter needs both sequences, though the tooltip names it once.
    const Entry entries[] = {
        {f.btn_generate, QStringLiteral("为列表中的每个标题生成PNG"), QStringLiteral("Ctrl+Enter"),
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
        {f.btn_refresh_preview, QStringLiteral("按当前参数重画预览"), QStringLiteral("F5"), {QKeySequence(Qt::Key_F5)}},
        {f.btn_save_defaults, QStringLiteral("把当前参数保存为默认设置"), QStringLiteral("Ctrl+S"),
         {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {f.btn_pick_txt_files, QStringLiteral("选择标题文件（可多选）"), QStringLiteral("Ctrl+O"),
         {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {f.btn_pick_txt_folder, QStringLiteral("选择TXT文件夹"), QStringLiteral("Ctrl+Shift+O"),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}},
    };
    for (const Entry& e : entries) {
        // A null button gets neither tooltip nor shortcut, and the remaining entries still get
        // theirs.
        if (!e.button) continue;
        e.button->setToolTip(QStringLiteral("%1（%2）").arg(e.what, e.shown));
        for (const QKeySequence& keys : e.keys) {
            auto* shortcut = new QShortcut(keys, window);
            // Copied out because the table is gone once this function returns. As the connection's
            // context, the button also ends the connection when it is destroyed.
            QPushButton* button = e.button;
            // click() does nothing on a disabled button.
            QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
        }
    }
}

}  // namespace lt
