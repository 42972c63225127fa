#pragma once
// Deflate data for long runs of zero bytes, written directly. An overlay is mostly transparent
// rows, and a compressor hashing its way through megabytes of zeros only rediscovers that they
// repeat; one block of back-references at distance 1 says so at once, in 2 bits per 258 bytes.

#include <QByteArray>

#include <cstdint>

namespace lt {

// Appends deflate blocks, none of them final, that inflate to `count` zero bytes. They start and
// end on a byte boundary and never refer to data before their own first byte, so they fit between
// independently compressed, byte-aligned pieces of one stream. A count of zero appends nothing.
void append_deflated_zeros(QByteArray& out, std::uint64_t count);

// The Adler-32 of `data` followed by `count` zero bytes, given the Adler-32 of `data`.
std::uint32_t adler32_zeros(std::uint32_t adler, std::uint64_t count);

}  // namespace lt
