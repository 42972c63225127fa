#include "app/preview_window.h"

#include "widgets/dropdown.h"
#include "widgets/combo_text.h"
#include "app/preview_canvas.h"
#include "settings/form_init.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lt {

PreviewWindow::PreviewWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("预览窗口"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    size_label_ = new QLabel(QStringLiteral("预览窗口大小:"), this);
    size_combo_ = new_dropdown(this, QStringLiteral("cbo_preview_size"), QStringLiteral("预览窗口大小"), PREVIEW_SIZES());
    size_combo_->setMinimumContentsLength(10);
    size_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    size_combo_->setToolTip(QStringLiteral("预览框的宽x高，像素；画面按比例缩放进框内"));
    original_check_ = new QCheckBox(QStringLiteral("原始尺寸(1:1)"), this);
    safe_area_check_ = new QCheckBox(QStringLiteral("安全区"), this);
    safe_area_check_->setObjectName(QStringLiteral("chk_safe_area"));
    close_button_ = new QPushButton(QStringLiteral("关闭"), this);

    top_row_ = new QHBoxLayout;
    top_row_->setContentsMargins(10, 8, 10, 8);
    top_row_->setSpacing(0);
    root->addLayout(top_row_);
    second_row_ = new QHBoxLayout;
    second_row_->setContentsMargins(10, 0, 10, 8);
    second_row_->setSpacing(0);
    root->addLayout(second_row_);
    arrange_controls(false);
    one_row_width_ = top_row_->sizeHint().width();

    auto* frame = new QWidget(this);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setSpacing(0);
    // The canvas keeps any scroll bar inside its box.
    canvas_ = new PreviewCanvas(frame);
    grid->addWidget(canvas_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    root->addWidget(frame, 1);

    // The notice lines have a place of their own, kept while no notice shows, so the window
    // does not change its height as notices come and go while typing or reading a video.
    notice_box_ = new QWidget(this);
    auto* notice_layout = new QVBoxLayout(notice_box_);
    notice_layout->setContentsMargins(10, 0, 10, 8);
    notice_layout->setSpacing(0);
    notice_ = new QLabel(notice_box_);
    notice_->setObjectName(QStringLiteral("preview_notice"));
    notice_->setAccessibleName(QStringLiteral("预览提示"));
    notice_->setWordWrap(true);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setStyleSheet(QStringLiteral("color: #b35c00;"));
    notice_->hide();
    notice_layout->addWidget(notice_, 0, Qt::AlignTop);
    notice_layout->addStretch(1);
    root->addWidget(notice_box_);
    fit_notice_box();
}

int PreviewWindow::notice_lines_height() const {
    // Measured on Chinese lines: a fallback face for the Chinese characters makes a line
    // taller than the label's own font says.
    const QString sample = QStringList(kReservedNoticeLines, QStringLiteral("[提示] 主标题")).join(QLatin1Char('\n'));
    const int reserved = notice_->fontMetrics().boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), 0, sample).height();
    if (notice_->isHidden()) return reserved;
    // The notices wrap at the canvas's width, which sets the window's.
    const int needed = notice_->heightForWidth(std::max(1, canvas_->sizeHint().width()));
    return std::max(reserved, needed);
}

bool PreviewWindow::fit_notice_box() {
    const int height = notice_lines_height() + 8;
    if (notice_box_->minimumHeight() == height && notice_box_->maximumHeight() == height) return false;
    notice_box_->setFixedHeight(height);
    return true;
}

void PreviewWindow::set_notices(const QString& source, const QStringList& lines) {
    if (lines.isEmpty()) notices_.erase(source);
    else notices_[source] = lines;
    QStringList all;
    for (const auto& [from, text] : notices_) all += text;
    notice_->setText(all.join(QLatin1Char('\n')));
    notice_->setVisible(!all.isEmpty());
    // Only notices longer than the lines kept for them change the window's height (its size is
    // fixed to its contents), and give the height back once they go.
    if (fit_notice_box() && layout()) {
        layout()->activate();
        const int wrapped = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : 0;
        setFixedHeight(std::max(wrapped, layout()->totalMinimumSize().height()));
    }
}

void PreviewWindow::fit_controls_to(int box_width) {
    // The canvas frame has 10 px on each side.
    arrange_controls(box_width + 20 < one_row_width_);
    fit_notice_box();
}

void PreviewWindow::arrange_controls(bool two_rows) {
    if (two_rows_ == two_rows && top_row_->count() > 0) return;
    two_rows_ = two_rows;
    for (QHBoxLayout* row : {top_row_, second_row_}) {
        // Deleting a layout item leaves its widget, which stays the window's child.
        while (QLayoutItem* item = row->takeAt(0)) delete item;
    }
    top_row_->addWidget(size_label_);
    top_row_->addSpacing(6);
    top_row_->addWidget(size_combo_);
    top_row_->addSpacing(6);
    // A narrow (portrait) box puts the check boxes on a row of their own, under the size.
    QHBoxLayout* checks = two_rows ? second_row_ : top_row_;
    if (!two_rows) checks->addSpacing(12);
    checks->addWidget(original_check_);
    checks->addSpacing(12);
    checks->addWidget(safe_area_check_);
    if (two_rows) checks->addStretch(1);
    top_row_->addStretch(1);
    top_row_->addSpacing(8);
    top_row_->addWidget(close_button_);
    top_row_->addSpacing(8);
    second_row_->invalidate();
    top_row_->invalidate();
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit close_requested();
}

}  // namespace lt
