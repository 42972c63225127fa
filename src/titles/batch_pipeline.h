#pragma once
// Rendering titles ahead of the writer: jobs run on a small pool of worker threads, and their
// results come back strictly in the order they were submitted, so the thread that writes files
// and log lines sees exactly the sequence of a one-at-a-time run.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lt {

// A fixed set of worker threads taking jobs from one queue. Destroying it drops the jobs not yet
// started (their results then report a broken promise) and waits for the running ones.
// A pool of no threads runs each job on the posting thread, at once.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    int size() const { return static_cast<int>(threads_.size()); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Threads for rendering titles: the machine's cores, at least one, at most four (each running
// job holds a full-canvas image, so more threads mostly cost memory).
int render_thread_count();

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
