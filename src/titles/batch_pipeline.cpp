/*
 * Worker threads take jobs from one queue; jobs_ and stopping_ are shared under mutex_, and wake_
 * announces changes to them.
 */
#include "titles/batch_pipeline.h"

#include <algorithm>

namespace lt {

WorkerPool::WorkerPool(int threads) {
    threads_.reserve(static_cast<std::size_t>(std::max(0, threads)));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    // Holds the unstarted jobs until after the joins, so their destructors never run under mutex_.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> job) {
    if (threads_.empty()) {
        job();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before taking a job, so stopping wins over a filled queue.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs unlocked so other workers can take jobs meanwhile. An exception leaving a job here
        // would end the program.
        job();
    }
}

int render_thread_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1; 16 cores give
    // 4.
    return std::clamp(static_cast<int>(cores), 1, 4);
}

}  // namespace lt
