#pragma once
// Qt's own drag and drop of files: the widgets registered here accept dropped files and
// folders, and every drop goes to the drop actions with the target of the widget that
// received it. A widget that accepts no drop passes it on to its parent, so a drop on any
// other part of the main window reaches the main window's target.

#include "titles/drop_paths.h"

#include <QObject>

#include <functional>
#include <map>

class QMimeData;
class QWidget;

namespace lt {

// The local files of a drop as path texts, in drop order; a path holding braces or white
// space stays whole.
QStringList dropped_local_paths(const QMimeData* mime);

class DropRouter : public QObject {
    Q_OBJECT
public:
    DropRouter(DropActions& drops, QObject* parent = nullptr);

    // Makes the widget (and, for a scroll area, its viewport) a drop target.
    void register_target(QWidget* widget, DropTarget target);

    // Around every drop delivered (a dropped background picture is a change of the form).
    std::function<void()> before_drop = [] {};
    std::function<void()> after_drop = [] {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void deliver(const QMimeData* mime, DropTarget target);

    DropActions& drops_;
    std::map<QObject*, DropTarget> targets_;
};

}  // namespace lt
