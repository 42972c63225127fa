#pragma once
// Zeroed pixel memory. Canvases are megabytes and mostly transparent: large buffers come straight
// from the kernel, already zero, in 4 KiB pages, so only the pages drawn on ever become memory.

#include <cstddef>
#include <cstdint>

namespace lt {

class PixelBuffer {
public:
    PixelBuffer() = default;
    // `bytes` zero bytes; throws std::bad_alloc when the memory cannot be had.
    explicit PixelBuffer(std::size_t bytes);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b);

private:
    void release() noexcept;

    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // bytes mapped from the kernel; 0 for memory from the heap
};

}  // namespace lt
