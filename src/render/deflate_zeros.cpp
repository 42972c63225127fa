#include "render/deflate_zeros.h"

#include <array>
#include <cstddef>

namespace lt {

namespace {

constexpr int kMaxMatch = 258;
constexpr int kEndOfBlock = 256;
constexpr int kLongestMatchCode = 285;
constexpr int kLitLenCodes = 286;
constexpr int kDistCodes = 2;  // two codes of one bit: a complete code every decoder takes

// Deflate's bits go out least significant first; Huffman codes go out from their top bit.
class BitWriter {
public:
    explicit BitWriter(QByteArray& out) : out_(out) {}

    void put(std::uint64_t bits, int count) {  // count <= 32
        acc_ |= bits << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_.append(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            filled_ -= 8;
        }
    }
    void align() {
        if (filled_ > 0) put(0, 8 - filled_);
    }

private:
    QByteArray& out_;
    std::uint64_t acc_ = 0;
    int filled_ = 0;
};

struct Code {
    std::uint32_t bits = 0;  // already reversed for writing
    int length = 0;
};

// The canonical Huffman code of RFC 1951 for the given code lengths (0: symbol unused).
template <std::size_t N>
std::array<Code, N> canonical_codes(const std::array<int, N>& lengths) {
    std::array<int, 16> count{};
    for (int l : lengths) ++count[static_cast<std::size_t>(l)];
    count[0] = 0;
    std::array<std::uint32_t, 16> next{};
    std::uint32_t code = 0;
    for (std::size_t bits = 1; bits < 16; ++bits) {
        code = (code + static_cast<std::uint32_t>(count[bits - 1])) << 1;
        next[bits] = code;
    }
    std::array<Code, N> out{};
    for (std::size_t s = 0; s < N; ++s) {
        const int l = lengths[s];
        if (l == 0) continue;
        const std::uint32_t c = next[static_cast<std::size_t>(l)]++;
        std::uint32_t reversed = 0;
        for (int i = 0; i < l; ++i) reversed |= ((c >> i) & 1u) << (l - 1 - i);
        out[s] = {reversed, l};
    }
    return out;
}

// Length codes 257..284 by their first length; each covers lengths up to the next one's first.
constexpr std::array<int, 28> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23,
                                             27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
constexpr std::array<int, 28> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                              2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

int length_code_index(int length) {  // 3 <= length <= 257
    int i = 27;
    while (kLengthBase[static_cast<std::size_t>(i)] > length) --i;
    return i;
}

void put_code(BitWriter& w, const Code& c) { w.put(c.bits, c.length); }

using LitLenLengths = std::array<int, kLitLenCodes>;
using DistLengths = std::array<int, kDistCodes>;
// Every block uses distance 1 alone.
constexpr DistLengths kDistLengths = {1, 1};

// The literal/length code of a block whose last match has the length code rest_code (-1: none).
// Lengths chosen so that the code is complete: the longest match 1 bit, the zero literal 2 bits,
// the end of block 2 bits, or 3 bits when it shares them with a shorter match.
LitLenLengths litlen_lengths(int rest_code) {
    LitLenLengths litlen{};
    litlen[kLongestMatchCode] = 1;
    litlen[0] = 2;
    litlen[kEndOfBlock] = rest_code >= 0 ? 3 : 2;
    if (rest_code >= 0) litlen[static_cast<std::size_t>(rest_code)] = 3;
    return litlen;
}

// One symbol of the code-length alphabet with its extra bits.
struct CodeLengthItem {
    int symbol, extra, extra_bits;
};
struct CodeLengthItems {
    std::array<CodeLengthItem, 64> items{};
    std::size_t count = 0;
    void add(CodeLengthItem item) { items[count++] = item; }
};

// The code lengths of both codes, run-length coded: 18 for 11..138 zeros, 17 for 3..10, other
// lengths as they are.
CodeLengthItems run_length_coded(const LitLenLengths& litlen, const DistLengths& dist) {
    std::array<int, kLitLenCodes + kDistCodes> all{};
    for (std::size_t i = 0; i < kLitLenCodes; ++i) all[i] = litlen[i];
    for (std::size_t i = 0; i < kDistCodes; ++i) all[kLitLenCodes + i] = dist[i];
    CodeLengthItems out;
    for (std::size_t i = 0; i < all.size();) {
        if (all[i] != 0) {
            out.add({all[i], 0, 0});
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < all.size() && all[i + run] == 0) ++run;
        i += run;
        while (run >= 11) {
            const std::size_t take = run < 138 ? run : 138;
            out.add({18, static_cast<int>(take - 11), 7});
            run -= take;
        }
        if (run >= 3) {
            out.add({17, static_cast<int>(run - 3), 3});
            run = 0;
        }
        for (; run > 0; --run) out.add({0, 0, 0});
    }
    return out;
}

// The block's header: its type, the sizes of its codes, the code-length code (eight symbols of
// 3 bits each, a complete code) and the code lengths coded with it.
void put_block_header(BitWriter& w, const CodeLengthItems& lengths) {
    std::array<int, 19> cl_lengths{};
    for (int s : {0, 1, 2, 3, 4, 16, 17, 18}) cl_lengths[static_cast<std::size_t>(s)] = 3;
    const auto cl_codes = canonical_codes(cl_lengths);
    constexpr std::array<int, 19> kClOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    constexpr int kClSent = 18;  // up to symbol 1, the last one used in that order

    w.put(0, 1);  // not the final block
    w.put(2, 2);  // dynamic Huffman codes
    w.put(kLitLenCodes - 257, 5);
    w.put(kDistCodes - 1, 5);
    w.put(kClSent - 4, 4);
    for (int i = 0; i < kClSent; ++i)
        w.put(static_cast<std::uint32_t>(cl_lengths[static_cast<std::size_t>(kClOrder[static_cast<std::size_t>(i)])]), 3);
    for (std::size_t i = 0; i < lengths.count; ++i) {
        const CodeLengthItem& item = lengths.items[i];
        put_code(w, cl_codes[static_cast<std::size_t>(item.symbol)]);
        if (item.extra_bits > 0) w.put(static_cast<std::uint32_t>(item.extra), item.extra_bits);
    }
}

// The block's data: a literal zero, matches longest matches at distance 1, then rest more zeros
// as one match of length code rest_code or, below 3, as literals; then the end of block.
void put_block_data(BitWriter& w, const LitLenLengths& litlen, std::uint64_t matches, int rest, int rest_code) {
    const auto lit_codes = canonical_codes(litlen);
    const auto dist_codes = canonical_codes(kDistLengths);
    const Code& zero = lit_codes[0];
    const Code& longest = lit_codes[kLongestMatchCode];
    const Code& near = dist_codes[0];  // distance 1

    put_code(w, zero);
    // Matches go out sixteen at a time: a match is at most 2 bits here, so 16 fit in 32.
    const int match_bits = longest.length + near.length;
    const std::uint64_t one = longest.bits | (static_cast<std::uint64_t>(near.bits) << longest.length);
    std::uint64_t sixteen = 0;
    for (int i = 0; i < 16; ++i) sixteen |= one << (i * match_bits);
    std::uint64_t left = matches;
    for (; left >= 16; left -= 16) w.put(sixteen, 16 * match_bits);
    for (; left > 0; --left) w.put(one, match_bits);
    if (rest_code >= 0) {
        const auto k = static_cast<std::size_t>(rest_code - 257);
        put_code(w, lit_codes[static_cast<std::size_t>(rest_code)]);
        if (kLengthExtra[k] > 0) w.put(static_cast<std::uint32_t>(rest - kLengthBase[k]), kLengthExtra[k]);
        put_code(w, near);
    } else {
        for (int i = 0; i < rest; ++i) put_code(w, zero);
    }
    put_code(w, lit_codes[kEndOfBlock]);
}

// One dynamic-Huffman block of count zeros: a literal zero, then as many longest matches at
// distance 1 as fit, then the rest as one shorter match or one or two more literals.
void append_block(BitWriter& w, std::uint64_t count) {
    const std::uint64_t matches = (count - 1) / kMaxMatch;
    const int rest = static_cast<int>((count - 1) % kMaxMatch);
    const int rest_code = rest >= 3 ? 257 + length_code_index(rest) : -1;
    const LitLenLengths litlen = litlen_lengths(rest_code);
    put_block_header(w, run_length_coded(litlen, kDistLengths));
    put_block_data(w, litlen, matches, rest, rest_code);
}

}  // namespace

void append_deflated_zeros(QByteArray& out, std::uint64_t count) {
    if (count == 0) return;
    BitWriter w(out);
    append_block(w, count);
    // An empty stored block brings the stream back to a byte boundary.
    w.put(0, 1);
    w.put(0, 2);
    w.align();
    out.append("\x00\x00\xFF\xFF", 4);
}

std::uint32_t adler32_zeros(std::uint32_t adler, std::uint64_t count) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a = adler & 0xFFFF;
    const std::uint64_t b = (adler >> 16) & 0xFFFF;
    return static_cast<std::uint32_t>(((b + (count % kBase) * a) % kBase) << 16 | a);
}

}  // namespace lt
