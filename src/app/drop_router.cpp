/*
 * Routes drags and drops on registered widgets to the drop actions. The event filter looks the
 * watched object up in the target map, answers a drag by whether a drop could be taken now, and
 * passes a drop on to deliver with that widget's target. Delivery prefers local file paths to
 * plain text and runs between before_drop and after_drop.
 */
#include "app/drop_router.h"

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <exception>

namespace lt {

namespace {

bool usable(const QMimeData* mime) { return mime && (mime->hasUrls() || mime->hasText()); }

// Files are copied from, never moved out of, the file manager.
void accept_as_copy(QDropEvent* event) {
    // A source that offers both copy and move ends as a copy even when it proposes a move; its own
    // proposal stands only when copying is not offered.
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

}  // namespace

QStringList dropped_local_paths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    // Web addresses are skipped, so a drop holding nothing else gives an empty list and deliver
    // turns to its text.
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

DropRouter::DropRouter(DropActions& drops, QObject* parent) : QObject(parent), drops_(drops) {}

void DropRouter::register_target(QWidget* widget, DropTarget target) {
    if (!widget) return;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    targets_[widget] = target;
    // A scroll area receives drags on its viewport, a separate child widget, so both are
    // registered with the same target.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
        targets_[area->viewport()] = target;
    }
}

bool DropRouter::eventFilter(QObject* watched, QEvent* event) {
    const auto it = targets_.find(watched);
    if (it == targets_.end()) return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // During a batch run the pointer shows at once that nothing can be dropped.
        if (drops_.accepting() && usable(drag->mimeData())) accept_as_copy(drag);
        else drag->ignore();
        return true;  // a field's own text drop never runs
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Asked again here, since a run may have started after the last drag move.
        if (!drops_.accepting()) {
            drop->ignore();
            return true;
        }
        accept_as_copy(drop);
        deliver(drop->mimeData(), it->second);
        return true;
    }
    default:
        return false;
    }
}

void DropRouter::deliver(const QMimeData* mime, DropTarget target) {
    before_drop();
    struct After {
        DropRouter* router;
        ~After() { router->after_drop(); }
    } after{this};
    // A failure inside a drop ends that drop quietly; what was done before it stays done.
    try {
        const QStringList paths = dropped_local_paths(mime);
        if (!paths.isEmpty()) drops_.on_drop_paths(paths, target);
        else if (mime && mime->hasText()) drops_._on_drop_generic(mime->text(), target);
    } catch (const std::exception&) {
    } catch (...) {
    }
}

}  // namespace lt
