/*
 * Opens a drop-down's item list on a left press. The filter lets the press through and queues the
 * opening for the event loop, so the list's own handling runs first and a popup it has opened is
 * left alone.
 */
#include "widgets/combo_click.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace lt {

namespace {

bool popup_shown(QComboBox* combo) { return combo->view() && combo->view()->isVisible(); }

class ComboClickFilter : public QObject {
public:
    explicit ComboClickFilter(QComboBox* combo) : QObject(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            QPointer<QComboBox> combo = qobject_cast<QComboBox*>(watched);
            // The filter as timer context and the guarded pointer both keep the call from reaching
            // a combo destroyed in the meantime.
            QTimer::singleShot(0, this, [combo] {
                if (combo && combo->isEnabled() && !popup_shown(combo)) _post_combo(combo);
            });
        }
        return false;  // the list's own press handling still runs
    }
};

}  // namespace

void _bind_combo_click_to_post(QComboBox* combo) {
    if (!combo) return;
    combo->installEventFilter(new ComboClickFilter(combo));
}

void _post_combo(QComboBox* combo) {
    if (!combo) return;
    combo->showPopup();
    if (popup_shown(combo)) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(combo, &press);
}

}  // namespace lt
