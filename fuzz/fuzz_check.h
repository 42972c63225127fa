#pragma once
// What a fuzz target holds of every input: a broken promise stops the run with a reproducer.

#include <cstdlib>

inline void check(bool ok) {
    if (!ok) std::abort();
}
