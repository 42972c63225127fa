#include "app/user_selection.h"

#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace lt {

namespace {

// A click is a press and a release on one row. When the press changed the selection, that
// change already ran the handler and the click adds nothing; otherwise the click is the only
// sign of the user's choice.
class SelectionWatch : public QObject {
public:
    SelectionWatch(QListWidget* list, QObject* context, std::function<void()> fn) : QObject(list), fn_(std::move(fn)) {
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::itemSelectionChanged, context, [this] {
            changed_since_press_ = true;
            fn_();
        });
        connect(list, &QAbstractItemView::clicked, context, [this](const QModelIndex&) {
            if (!changed_since_press_) fn_();
        });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (press && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) changed_since_press_ = false;
        return false;  // the list handles the press as usual
    }

private:
    std::function<void()> fn_;
    bool changed_since_press_ = false;
};

}  // namespace

void on_user_selection(QListWidget* list, QObject* context, std::function<void()> fn) {
    if (!list) return;
    new SelectionWatch(list, context, std::move(fn));
}

}  // namespace lt
