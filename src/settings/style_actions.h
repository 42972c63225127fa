#pragma once
// The main window's "样式：" row: the saved styles, saving the form as a named style, choosing
// one (its values go into the form and are saved as the defaults), and deleting one.

#include "common/app_context.h"
#include "settings/form_actions.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace lt {

class StyleActions {
public:
    // folder: where the style files are (styles_folder_beside the settings file).
    StyleActions(AppContext& ctx, FormActions& form_actions, QString folder);

    const QString& folder() const { return folder_; }
    // The names the drop-down offers, as of the last reading of the folder.
    const QStringList& names() const { return names_; }
    // The style last chosen or saved, which the drop-down shows; empty for none.
    const QString& current() const { return current_; }
    // Called whenever names() or current() changed.
    std::function<void()> on_list_changed = [] {};

    // Reads the folder again; a file that cannot be read is left out, with a log line.
    void refresh_style_list();
    // "存为样式…": asks for a name and stores the form's look under it.
    void save_as_style();
    // Choosing a name in the drop-down.
    void choose_style(const QString& name);
    // "删除": the style the drop-down shows, after asking.
    void delete_style();

private:
    void set_current(const QString& name);

    AppContext& ctx_;
    FormActions& form_actions_;
    QString folder_;
    QStringList names_;
    QString current_;
};

}  // namespace lt
