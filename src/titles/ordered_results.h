#pragma once
// The results of jobs run on a WorkerPool, strictly in the order they were submitted, so the
// thread that writes files and log lines sees exactly the sequence of a one-at-a-time run.

#include "titles/batch_pipeline.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace lt {

// Results of jobs in submission order, with at most max_in_flight outstanding at a time so a
// long list never piles up finished images the writer has not reached yet.
template <class R>
class OrderedResults {
public:
    OrderedResults(WorkerPool& pool, std::size_t max_in_flight)
        : pool_(pool), max_in_flight_(max_in_flight < 1 ? 1 : max_in_flight) {}

    bool has_room() const { return pending_.size() < max_in_flight_; }
    bool empty() const { return pending_.empty(); }

    void submit(std::function<R()> job) {
        auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
        pending_.push_back(task->get_future());
        pool_.post([task] { (*task)(); });
    }

    // The oldest outstanding result, waiting for it; a job's exception is rethrown here.
    R take() {
        std::future<R> next = std::move(pending_.front());
        pending_.pop_front();
        return next.get();
    }

private:
    WorkerPool& pool_;
    std::size_t max_in_flight_;
    std::deque<std::future<R>> pending_;
};

}  // namespace lt
