#pragma once
// The one failure of drawing and composition.

#include <stdexcept>

namespace lt {

// A font file that exists but cannot be loaded, or any other failure while drawing.
struct RenderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace lt
