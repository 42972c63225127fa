#include "widgets/combo_wheel.h"

#include <QComboBox>
#include <QEvent>

namespace lt {

namespace {

class WheelOnlyWithFocus : public QObject {
public:
    explicit WheelOnlyWithFocus(QComboBox* combo) : QObject(combo), combo_(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == combo_ && event->type() == QEvent::Wheel && !combo_->hasFocus()) {
            // Ignored and kept from the list: Qt then offers the wheel to the parents, and the
            // page's scroll area takes it.
            event->ignore();
            return true;
        }
        return false;
    }

private:
    QComboBox* combo_;
};

}  // namespace

void wheel_only_with_focus(QComboBox* combo) {
    if (!combo) return;
    // Without this the wheel itself would give the list focus first.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(new WheelOnlyWithFocus(combo));
}

}  // namespace lt
