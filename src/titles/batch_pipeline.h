#pragma once
// Rendering titles ahead of the writer: jobs run on a small pool of worker threads (their results
// come back in order through ordered_results.h).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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

}  // namespace lt
