#pragma once
// 关于: the version, where the settings and the styles are kept, and the licences of what the
// program ships with.

#include <QString>

class QWidget;

namespace lt {

// The box's text (rich text): the program's version, the settings file and the styles folder
// as given, and each shipped component with its licence.
QString about_text(const QString& settings_file, const QString& styles_folder);

void show_about_box(QWidget* parent, const QString& settings_file, const QString& styles_folder);

}  // namespace lt
