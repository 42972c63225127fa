/*
 * Lets the user pick a font from a searchable list with a drawn sample per row. Each row stores
 * its face as field text, and that text is the key shared by the filter, the sample cache and the
 * final choice. Painting a row asks the dialog for its sample, which is drawn at the first
 * request. The caller reads choice() after the dialog has closed.
 */
#include "app/font_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace lt {

namespace {

constexpr int kSamplePixels = 30;
constexpr int kRowHeight = 44;
constexpr int kFaceRole = Qt::UserRole;
constexpr int kCoversRole = Qt::UserRole + 1;

// Draws a row's name on the left and the sample in the row's face beside it, each in a column
// of its own, so the sample never runs over the name.
class SampleDelegate : public QStyledItemDelegate {
public:
    explicit SampleDelegate(FontDialog* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Rows are at least 44 pixels high, and higher if the style asks for more.
        return QStyledItemDelegate::sizeHint(option, index).expandedTo(QSize(0, kRowHeight));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        // Fills in the row's text, palette and font from the model; the text and colours used
        // below come from this copy.
        initStyleOption(&opt, index);
        // Only the row's background and selection come from the style: its text is drawn here.
        const QWidget* view = opt.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, view);
        const QRect r = option.rect.adjusted(6, 2, -6, -2);
        // The name gets half the inner width, at most 220 pixels. In a row 500 wide the inner
        // width is 488, so the name takes 220, and after the gap the sample has 256. In a very
        // narrow row the sample width stops at 0 and no sample is drawn.
        const int name_w = std::min(r.width() / 2, 220);
        const QRect name_box(r.left(), r.top(), name_w, r.height());
        const QRect sample_box(name_box.right() + 12, r.top(), std::max(0, r.right() - name_box.right() - 12), r.height());
        p->save();
        QColor pen = opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        // A family that lacks characters of the title is greyed, except while selected, where the
        // highlight's own text colour must stay readable.
        if (!index.data(kCoversRole).toBool() && !(option.state & QStyle::State_Selected)) pen = opt.palette.color(QPalette::PlaceholderText);
        p->setPen(pen);
        p->drawText(name_box, Qt::AlignLeft | Qt::AlignVCenter, option.fontMetrics.elidedText(opt.text, Qt::ElideRight, name_w));
        const QImage& sample = dialog_->sample_of(index.data(kFaceRole).toString());
        if (!sample.isNull() && sample_box.width() > 0) {
            // A sample too tall for the row is scaled down in proportion; a smaller one keeps its
            // size. One that is too wide is cut at the right edge when drawn.
            const QImage shown =
                sample.height() > sample_box.height() ? sample.scaledToHeight(std::max(1, sample_box.height()), Qt::SmoothTransformation) : sample;
            const int top = sample_box.top() + (sample_box.height() - shown.height()) / 2;
            p->drawImage(QPoint(sample_box.left(), top), shown, QRect(0, 0, std::min(shown.width(), sample_box.width()), shown.height()));
        }
        p->restore();
    }

private:
    FontDialog* dialog_;
};

}  // namespace

FontDialog::FontDialog(const QString& title, const QString& sample, std::vector<FontFamily> families, QWidget* parent,
                       const QString& current)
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
    // Lets the view measure one row instead of hundreds; it relies on the rows sharing one height.
    list_->setUniformItemSizes(true);
    list_->setItemDelegate(new SampleDelegate(this));
    for (const FontFamily& f : families_) {
        // Passing the list as parent appends the item and hands it over to the list, which deletes
        // it.
        auto* item = new QListWidgetItem(f.name, list_);
        item->setData(kFaceRole, font_field_text(f.face));
        item->setData(kCoversRole, f.covers);
        QString tip = f.names.join(QStringLiteral(" / ")) + u'\n' + font_field_text(f.face);
        if (!f.covers) tip += QStringLiteral("\n缺少标题中的部分字符，将由其他字体补上");
        item->setToolTip(tip);
    }
    // The field's font, when the list has it (by its face, else by its file); else the first.
    const QString current_text = current.trimmed();
    const FontLocation current_face = font_field_location(current_text);
    // An empty list leaves -1, and no row is selected.
    int chosen = list_->count() > 0 ? 0 : -1;
    // The first pass wants the exact field text, the second accepts the same file path. Searching
    // the whole list for an exact match first keeps an earlier row of the same file, with another
    // face, from being chosen instead. If neither pass finds a row, the first one stays chosen.
    for (int pass = 0; pass < 2 && !current_text.isEmpty(); ++pass) {
        bool found = false;
        for (int i = 0; i < list_->count() && !found; ++i) {
            const QString text = list_->item(i)->data(kFaceRole).toString();
            found = pass == 0 ? text == current_text : font_field_location(text).path == current_face.path;
            if (found) chosen = i;
        }
        if (found) break;
    }
    if (chosen >= 0) {
        list_->setCurrentRow(chosen);
        list_->scrollToItem(list_->item(chosen), QAbstractItemView::PositionAtCenter);
    }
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
        // Set before reject(), because the dialog then closes as a cancel and this flag alone
        // tells the two apart.
        wants_file_ = true;
        reject();
    });
}

void FontDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QListWidgetItem* item = list_->currentItem()) list_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void FontDialog::apply_filter(const QString& text) {
    QSet<QString> shown;
    // Rows are matched by face text, not by position, so the order in which the filter returns
    // families does not matter.
    for (const FontFamily& f : filter_font_families(families_, text)) shown.insert(font_field_text(f.face));
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool visible = shown.contains(item->data(kFaceRole).toString());
        item->setHidden(!visible);
        if (visible && !first) first = item;
    }
    // A hidden row must not stay current, or OK would refer to something the user cannot see. The
    // first visible row takes over; with no match first is null, which clears the selection.
    if (list_->currentItem() && list_->currentItem()->isHidden()) list_->setCurrentItem(first);
}

// Looks the sample up by field text and draws it on a miss. A null image is stored too, so a face
// that gives no sample is not tried again on each repaint. The copy gives the cache its own
// pixels, independent of the temporary they were drawn in. Use the returned reference before
// asking for another sample, as an insertion may move the entries.
const QImage& FontDialog::sample_of(const QString& field_text) {
    auto it = samples_.find(field_text);
    if (it == samples_.end())
        it = samples_.insert(field_text, draw_font_sample(font_field_location(field_text), sample_, kSamplePixels)
                                             .as_qimage().copy());
    return *it;
}

FontChoice FontDialog::choice() const {
    // Checked before the result, since leaving for the file dialog also ends in a rejection.
    if (wants_file_) return {FontChoice::FromFile, {}};
    // Cancelling, having no current row or having a hidden one all give the default choice.
    if (result() != QDialog::Accepted || !list_->currentItem() || list_->currentItem()->isHidden()) return {};
    return {FontChoice::Face, list_->currentItem()->data(kFaceRole).toString()};
}

}  // namespace lt
