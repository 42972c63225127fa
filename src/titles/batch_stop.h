#pragma once
// A request to end a batch run early. The run asks between titles, so a title is either
// written whole (all its files) or not started. Asking and requesting are lock-free, so a
// signal handler or another thread may request.

#include <atomic>

namespace lt {

class BatchStop {
public:
    // Safe inside a signal handler: one lock-free store.
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }
    void clear() noexcept { requested_.store(false, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free);
    std::atomic<bool> requested_{false};
};

}  // namespace lt
