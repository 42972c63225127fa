#pragma once
// The user's selections in a list box: every change of the selection by keys or mouse, and
// also a click on the row that is selected already, which changes nothing in the list but is
// the user choosing that file again (with the preview closed, it opens it again).

#include <QObject>

#include <functional>

class QListWidget;

namespace lt {

// Runs fn once for each such selection. Selections the program makes with the list's signals
// blocked do not count.
void on_user_selection(QListWidget* list, QObject* context, std::function<void()> fn);

}  // namespace lt
