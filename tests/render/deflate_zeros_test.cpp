/*
 * Checks the code that writes runs of zeros straight into deflate form, and the matching Adler-32
 * shortcut, against zlib. A helper wraps the blocks into a whole zlib stream, which zlib must
 * inflate to the exact count. Two further tests cover the empty run, the size of a long run, and
 * the checksum continued from earlier data.
 */
#include "render/deflate_zeros.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace lt;

namespace {

// A complete zlib stream around the blocks: header, the zeros, a final empty block, Adler-32.
QByteArray zlib_stream_of_zeros(std::uint64_t count) {
    // The length is given because these byte strings are not text; the one that ends the stream
    // holds a zero byte.
    QByteArray z("\x78\x01", 2);
    append_deflated_zeros(z, count);
    z.append("\x03\x00", 2);  // final block with fixed codes holding only its end
    // Adler-32 of no data is 1, so the sum starts there.
    const std::uint32_t adler = adler32_zeros(1, count);
    // zlib expects the checksum with its highest byte first.
    for (int shift : {24, 16, 8, 0}) z.append(static_cast<char>(adler >> shift));
    return z;
}

}  // namespace

TEST(DeflatedZeros, InflateToExactlyTheCountAskedFor) {
    // Around the longest match (258), the shortest (3) and the literals in between.
    for (std::uint64_t count : {1u, 2u, 3u, 4u, 5u, 258u, 259u, 260u, 261u, 262u, 517u, 4321u, 8u * 4321u, 3000017u}) {
        SCOPED_TRACE(count);
        const QByteArray z = zlib_stream_of_zeros(count);
        // The spare 16 bytes let an overlong result show in raw_len, and the 0xAA filling shows
        // zeros that were never written.
        std::vector<unsigned char> raw(count + 16, 0xAA);
        uLongf raw_len = raw.size();
        ASSERT_EQ(uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(z.constData()), z.size()), Z_OK);
        ASSERT_EQ(raw_len, count);
        EXPECT_TRUE(std::all_of(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(count),
                                [](unsigned char b) { return b == 0; }));
    }
}

TEST(DeflatedZeros, NothingForNoZerosAndTwoBitsPerLongestMatch) {
    QByteArray none;
    append_deflated_zeros(none, 0);
    EXPECT_TRUE(none.isEmpty());

    QByteArray run;
    // A match needs an earlier byte to copy, hence the 1. At two bits each, 40,000 matches take
    // 10,000 bytes, with 64 allowed for the rest.
    append_deflated_zeros(run, 1 + 258u * 40000u);
    EXPECT_LT(run.size(), 40000 * 2 / 8 + 64);
}

TEST(DeflatedZeros, AdlerOfAppendedZerosMatchesZlib) {
    const QByteArray data("澜亭 title sticker", -1);
    const auto start = static_cast<std::uint32_t>(
        adler32(1, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())));
    // Adler-32 counts modulo 65521, so these lengths lie on both sides of the wrap.
    for (std::uint64_t count : {1u, 65520u, 65521u, 65522u, 5000000u}) {
        SCOPED_TRACE(count);
        const std::vector<unsigned char> zeros(count, 0);
        const auto expected = static_cast<std::uint32_t>(adler32(start, zeros.data(), static_cast<uInt>(zeros.size())));
        EXPECT_EQ(adler32_zeros(start, count), expected);
    }
    EXPECT_EQ(adler32_zeros(start, 0), start);
}
