/*
 * Passes frame requests to one worker thread through slots guarded by mutex_: request() fills
 * pending_, work() empties it, decodes with the lock released and leaves the answer in result_ for
 * take_result(). Comparing a finished job with newest_, which outlives both slots, is what drops
 * overtaken work.
 */
#include "preview/background_loader.h"

#include <exception>

namespace lt {

// thread_ is declared last, so the other members are constructed before work() can touch them.
BackgroundLoader::BackgroundLoader(FrameDecoder decoder, std::function<void()> ready)
    : decoder_(std::move(decoder)), ready_(std::move(ready)), thread_([this] { work(); }) {}

BackgroundLoader::~BackgroundLoader() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundLoader::request(const FrameRequest& r) {
    {
        const std::lock_guard lock(mutex_);
        // newest_ stays set once answered, so repeating a request that was read or failed does not
        // decode it again.
        if (newest_ == r) return;
        newest_ = r;
        pending_ = r;
        result_.reset();
    }
    wake_.notify_all();
}

std::optional<FrameResult> BackgroundLoader::take_result() {
    const std::lock_guard lock(mutex_);
    std::optional<FrameResult> out = std::move(result_);
    // A moved-from optional still holds a value; without the reset the next call would return an
    // emptied result.
    result_.reset();
    return out;
}

void BackgroundLoader::work() {
    for (;;) {
        FrameRequest job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            job = std::move(*pending_);
            pending_.reset();
        }
        FrameResult done{job, nullptr, {}};
        try {
            done.frame = std::make_shared<const Image>(decoder_(job.path, job.seconds));
        } catch (const std::exception& e) {
            done.failure = QString::fromUtf8(e.what());
        }
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Overtaken while it was decoded: the newer request is answered instead.
            if (newest_ != job) continue;
            result_ = std::move(done);
        }
        // Called with mutex_ released, so ready_ may itself call take_result() without deadlock.
        if (ready_) ready_();
    }
}

}  // namespace lt
