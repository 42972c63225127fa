#include "render/pixel_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace lt;

TEST(PixelBuffer, StartsZeroAtEverySizeAndCopiesAreIndependent) {
    // Below and above the size that comes straight from the kernel in whole 2 MiB pages.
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
