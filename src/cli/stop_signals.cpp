#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace lt::cli {

namespace {

std::atomic<BatchStop*> g_stop{nullptr};
volatile std::sig_atomic_t g_signal = 0;

static_assert(std::atomic<BatchStop*>::is_always_lock_free);

extern "C" void on_stop_signal(int signal_number) {
    // Nothing here but lock-free stores: the run notices between titles.
    if (g_signal == 0) g_signal = signal_number;
    if (BatchStop* stop = g_stop.load(std::memory_order_relaxed)) stop->request();
}

}  // namespace

void install_stop_signals(BatchStop& stop) {
    g_stop.store(&stop);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the second Ctrl+C (or SIGTERM) takes the default way out.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return g_signal; }

int exit_code_for_signal(int signal_number) { return 128 + signal_number; }

}  // namespace lt::cli
