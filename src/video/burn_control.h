#pragma once
// What a clip being written asks of its caller: whether to stop, and where it has got to.

#include "titles/clip_maker.h"

#include <cstdint>
#include <functional>

namespace lt {

struct BurnControl {
    std::function<bool()> stop_requested;                          // asked before every packet
    std::function<void(std::int64_t done, std::int64_t total)> progress;  // in frames
    bool stopping() const { return stop_requested && stop_requested(); }
    void frames(std::int64_t done, std::int64_t total) const {
        if (progress) progress(done, total);
    }
};

}  // namespace lt
