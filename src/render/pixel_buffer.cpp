#include "render/pixel_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace lt {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Whole huge pages at a huge-page boundary: the mapping is made one page longer and trimmed at
// both ends. Fresh anonymous memory is zero, so nothing is written here.
std::uint8_t* map_huge(std::size_t mapped) {
    const std::size_t extra = mapped + kHugePage;
    void* raw = mmap(nullptr, extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = round_up(begin, kHugePage);
    if (aligned > begin) munmap(raw, aligned - begin);
    const std::uintptr_t tail = aligned + mapped;
    if (begin + extra > tail) munmap(reinterpret_cast<void*>(tail), begin + extra - tail);
    auto* data = reinterpret_cast<std::uint8_t*>(aligned);
    madvise(data, mapped, MADV_HUGEPAGE);  // only a hint: 4 KiB pages work the same
    return data;
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
    if (bytes >= kHugePage) {
        mapped_ = round_up(bytes, kHugePage);
        data_ = map_huge(mapped_);
    } else {
        data_ = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!data_) throw std::bad_alloc();
    }
}

PixelBuffer::~PixelBuffer() { release(); }

void PixelBuffer::release() noexcept {
    if (mapped_ != 0)
        munmap(data_, mapped_);
    else
        std::free(data_);
    data_ = nullptr;
    size_ = mapped_ = 0;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

}  // namespace lt
