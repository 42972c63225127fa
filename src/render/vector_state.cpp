#include "render/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace lt {

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void zero_upper() { _mm256_zeroupper(); }

// Whether the processor has AVX and the system saves its registers. Asked here, when first
// needed, rather than through the compiler's processor check, whose constructor asks about
// every feature at each start of the program: in a virtual machine each question costs microseconds.
bool avx_usable() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    constexpr unsigned OSXSAVE = 1u << 27, AVX = 1u << 28;
    if ((ecx & (OSXSAVE | AVX)) != (OSXSAVE | AVX)) return false;
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6u) == 6u;  // the SSE and AVX state both saved
}

}  // namespace

void clear_upper_vector_state() {
    static const bool has_avx = avx_usable();
    if (has_avx) zero_upper();
}

#else

void clear_upper_vector_state() {}

#endif

}  // namespace lt
