#pragma once
// The font list behind the 选择 buttons of the two font fields: the installed families by name
// (those that have every character of the title first, as the listing gives them), a search
// box, and a sample of the title drawn beside each name, drawn only when its row first shows,
// so that the list opens at once with hundreds of fonts. The field's font is chosen when the
// list opens. "从文件…" leaves for the file dialog.

#include "common/ui_port.h"
#include "render/font_families.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace lt {

class FontDialog : public QDialog {
    Q_OBJECT
public:
    // current: the font field's text; its family is chosen and scrolled to.
    FontDialog(const QString& title, const QString& sample, std::vector<FontFamily> families, QWidget* parent,
               const QString& current = {});

    // What the user did, once the dialog is closed.
    FontChoice choice() const;

    QLineEdit* search() const { return search_; }
    QListWidget* list() const { return list_; }
    QPushButton* from_file_button() const { return from_file_; }
    // The sample of a face, drawn on first use and kept.
    const QImage& sample_of(const QString& field_text);
    // How many samples were drawn so far.
    int samples_drawn() const { return static_cast<int>(samples_.size()); }

protected:
    // The chosen row in the middle of the list once the list has its size.
    void showEvent(QShowEvent* event) override;

private:
    void apply_filter(const QString& text);

    std::vector<FontFamily> families_;
    QString sample_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* from_file_ = nullptr;
    bool wants_file_ = false;
    QHash<QString, QImage> samples_;
};

}  // namespace lt
