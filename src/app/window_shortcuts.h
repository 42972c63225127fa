#pragma once
// The main window's keyboard shortcuts: Ctrl+Enter 生成PNG, F5 刷新预览, Ctrl+S 保存默认,
// Ctrl+O 选择文件 and Ctrl+Shift+O 选择文件夹. Each presses its button, so it does nothing while
// the button is disabled (during a run), and each is named in its button's tooltip.

class QWidget;

namespace lt {

struct MainForm;

void add_window_shortcuts(QWidget* window, const MainForm& form);

}  // namespace lt
