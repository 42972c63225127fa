/*
 * Checks that a PixelBuffer behaves as a zero-filled value type and that a large one takes memory
 * only for the pages written. The first test runs sizes on both sides of 2 MiB through filling,
 * copying and moving. The second asks the kernel which pages of a 1080 x 1920 canvas are resident.
 */
#include "render/pixel_buffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace lt;

TEST(PixelBuffer, StartsZeroAtEverySizeAndCopiesAreIndependent) {
    // Below and above the size that comes straight from the kernel.
    for (std::size_t bytes : {std::size_t{1}, std::size_t{4096}, (std::size_t{2} << 20) - 1, std::size_t{2} << 20,
                              std::size_t{1080} * 1920 * 4}) {
        SCOPED_TRACE(bytes);
        PixelBuffer a(bytes);
        ASSERT_EQ(a.size(), bytes);
        EXPECT_TRUE(std::all_of(a.data(), a.data() + bytes, [](std::uint8_t v) { return v == 0; }));
        a.data()[0] = 7;
        a.data()[bytes - 1] = 9;
        PixelBuffer b = a;
        EXPECT_EQ(b, a);
        b.data()[bytes - 1] = 1;
        EXPECT_FALSE(b == a);
        EXPECT_EQ(a.data()[bytes - 1], 9);

        PixelBuffer moved = std::move(a);
        EXPECT_EQ(moved.data()[bytes - 1], 9);
        EXPECT_EQ(a.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
        a = moved;
        EXPECT_EQ(a, moved);
    }
}

TEST(PixelBuffer, ACanvasBecomesMemoryOnlyWhereItIsWritten) {
    const std::size_t bytes = std::size_t{1080} * 1920 * 4;
    PixelBuffer canvas(bytes);
    // One pixel in each of three rows far apart, as a small title and its bar touch a canvas.
    for (std::size_t row : {300u, 1000u, 1700u}) canvas.data()[row * 1080 * 4 + 540 * 4] = 255;

    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // mincore wants a page-aligned address, so the start is rounded down to its page and span
    // grows by the same amount.
    const auto first = reinterpret_cast<std::uintptr_t>(canvas.data()) / page * page;
    const std::size_t span = reinterpret_cast<std::uintptr_t>(canvas.data()) + bytes - first;
    std::vector<unsigned char> resident((span + page - 1) / page);
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), span, resident.data()), 0);
    // The lowest bit of each byte tells whether that page is in memory. The three writes are 700
    // rows or about 3 MB apart, so they fall on three different pages.
    const auto pages = std::count_if(resident.begin(), resident.end(), [](unsigned char v) { return (v & 1) != 0; });
    EXPECT_EQ(pages, 3) << "a huge page would make hundreds of pages resident";
}
