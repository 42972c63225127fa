#pragma once
// A failure that escapes a handler of the window (a button, a timer) is reported on the
// standard error stream, as the toolkit's default report of a failed handler would, and the
// window stays usable: it must never unwind through Qt's event loop.

#include <QDebug>

#include <exception>
#include <utility>

namespace lt {

template <class F>
auto guarded(F fn) {
    return [fn = std::move(fn)]() mutable {
        try {
            fn();
        } catch (const std::exception& e) {
            qCritical().noquote() << "Unhandled failure in an event handler:" << e.what();
        } catch (...) {
            qCritical().noquote() << "Unhandled failure in an event handler";
        }
    };
}

}  // namespace lt
