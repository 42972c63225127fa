#include "app/font_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace lt {

namespace {

constexpr int kSamplePixels = 30;
constexpr int kRowHeight = 66;
constexpr int kFaceRole = Qt::UserRole;

// Draws a row's name and, under it, the sample in the row's face.
class SampleDelegate : public QStyledItemDelegate {
public:
    explicit SampleDelegate(FontDialog* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, kRowHeight));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString name = opt.text;
        opt.text.clear();
        QStyledItemDelegate::paint(p, opt, index);  // background and selection
        const QRect r = option.rect.adjusted(6, 2, -6, -2);
        p->save();
        p->setPen(opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop, name);
        const QImage& sample = dialog_->sample_of(index.data(kFaceRole).toString());
        if (!sample.isNull()) {
            const int top = r.top() + option.fontMetrics.height() + 2;
            const int room = r.bottom() - top;
            QImage shown = sample.height() > room ? sample.scaledToHeight(std::max(1, room), Qt::SmoothTransformation) : sample;
            p->drawImage(QPoint(r.left(), top), shown, QRect(0, 0, std::min(shown.width(), r.width()), shown.height()));
        }
        p->restore();
    }

private:
    FontDialog* dialog_;
};

}  // namespace

FontDialog::FontDialog(const QString& title, const QString& sample, std::vector<FontFamily> families, QWidget* parent)
    : QDialog(parent), families_(std::move(families)), sample_(sample) {
    setWindowTitle(title);
    resize(520, 560);
    auto* layout = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("font_search"));
    search_->setPlaceholderText(QStringLiteral("搜索字体名称"));
    search_->setClearButtonEnabled(true);
    layout->addWidget(search_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("font_list"));
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new SampleDelegate(this));
    for (const FontFamily& f : families_) {
        auto* item = new QListWidgetItem(f.name, list_);
        item->setData(kFaceRole, font_field_text(f.face));
        item->setToolTip(f.names.join(QStringLiteral(" / ")) + u'\n' + font_field_text(f.face));
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    from_file_ = buttons->addButton(QStringLiteral("从文件…"), QDialogButtonBox::ActionRole);
    from_file_->setObjectName(QStringLiteral("btn_font_from_file"));
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &FontDialog::apply_filter);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(from_file_, &QPushButton::clicked, this, [this] {
        wants_file_ = true;
        reject();
    });
}

void FontDialog::apply_filter(const QString& text) {
    QSet<QString> shown;
    for (const FontFamily& f : filter_font_families(families_, text)) shown.insert(font_field_text(f.face));
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool visible = shown.contains(item->data(kFaceRole).toString());
        item->setHidden(!visible);
        if (visible && !first) first = item;
    }
    if (list_->currentItem() && list_->currentItem()->isHidden()) list_->setCurrentItem(first);
}

const QImage& FontDialog::sample_of(const QString& field_text) {
    auto it = samples_.find(field_text);
    if (it == samples_.end())
        it = samples_.insert(field_text, draw_font_sample(font_field_location(field_text), sample_, kSamplePixels)
                                             .as_qimage().copy());
    return *it;
}

FontChoice FontDialog::choice() const {
    if (wants_file_) return {FontChoice::FromFile, {}};
    if (result() != QDialog::Accepted || !list_->currentItem() || list_->currentItem()->isHidden()) return {};
    return {FontChoice::Face, list_->currentItem()->data(kFaceRole).toString()};
}

}  // namespace lt
