/*
 * Debounces typing with one single-shot timer: a text that is ready restarts the countdown, any
 * other stops it, so a burst of keys ends in at most one refresh_ call.
 */
#include "preview/live_refresh.h"

#include "settings/typed_value.h"

namespace lt {

LiveRefresh::LiveRefresh(std::function<void()> refresh, QObject* parent) : QObject(parent), refresh_(std::move(refresh)) {
    timer_.setSingleShot(true);
    timer_.setInterval(DELAY_MS);
    connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
}

void LiveRefresh::typed(const QString& name, const QString& text) {
    if (typed_value_ready(name, text)) timer_.start();  // restarting waits for the pause
    else timer_.stop();
}

}  // namespace lt
