#include "render/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace lt {

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void zero_upper() { _mm256_zeroupper(); }

}  // namespace

void clear_upper_vector_state() {
    // The instruction exists only with AVX; asked of the processor once.
    static const bool has_avx = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (has_avx) zero_upper();
}

#else

void clear_upper_vector_state() {}

#endif

}  // namespace lt
