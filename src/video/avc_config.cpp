/*
 * Reads and writes the avcC record and converts H.264 samples between length-prefixed and
 * start-code form. Parsing splits the record into its fixed head, the SPS and PPS lists and a
 * trailer, which writing puts back in the same order. The sample functions build on split_sample,
 * and the ids of parameter sets are read by a small bit reader. Results are copies, so they do not
 * depend on the input buffer. Malformed input gives an empty optional or -1, not an exception.
 */
#include "video/avc_config.h"

namespace lt {

namespace {

// Exp-Golomb reading over a NAL's payload with its emulation prevention bytes taken out.
class BitReader {
public:
    // In 00 00 03 the 03 was only inserted to avoid a false start code, so it is dropped and the
    // zero count starts again. At most 64 bytes are kept, as only the id near the front is read.
    explicit BitReader(const Bytes& nal, std::size_t from) {
        int zeros = 0;
        for (std::size_t i = from; i < nal.size() && rbsp_.size() < 64; ++i) {
            if (zeros >= 2 && nal[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = nal[i] == 0 ? zeros + 1 : 0;
            rbsp_.push_back(nal[i]);
        }
    }
    // Reading past the end returns 0 and clears ok_ for good, so callers can check once after
    // several reads.
    int bit() {
        if (pos_ >= rbsp_.size() * 8) {
            ok_ = false;
            return 0;
        }
        const int b = (rbsp_[pos_ / 8] >> (7 - pos_ % 8)) & 1;
        ++pos_;
        return b;
    }
    // Unsigned Exp-Golomb: n zeros, a one, then n more bits, minus one. The bits 1 give 0; the
    // bits 011 give one zero, v = 3 and so 2. More than 31 zeros, or running out of data, gives
    // -1.
    long ue() {
        int zeros = 0;
        while (ok_ && bit() == 0)
            if (++zeros > 31) ok_ = false;
        if (!ok_) return -1;
        long v = 1;
        for (int i = 0; i < zeros; ++i) v = (v << 1) | bit();
        return ok_ ? v - 1 : -1;
    }
    void skip(int bits) {
        for (int i = 0; i < bits; ++i) bit();
    }
    bool ok() const { return ok_; }

private:
    Bytes rbsp_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

int be16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

// Reads count sets, each behind a two-byte big-endian length, and moves pos past them. An empty
// set or one that runs past the end fails the whole record; out may then hold the sets read before
// it.
bool read_sets(const std::uint8_t* data, std::size_t size, std::size_t& pos, int count, std::vector<Bytes>& out) {
    for (int i = 0; i < count; ++i) {
        if (pos + 2 > size) return false;
        const std::size_t len = be16(data + pos);
        pos += 2;
        if (len == 0 || pos + len > size) return false;
        out.emplace_back(data + pos, data + pos + len);
        pos += len;
    }
    return true;
}

void put_sets(Bytes& out, const std::vector<Bytes>& sets) {
    for (const Bytes& s : sets) {
        out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
}

}  // namespace

// Seven bytes are the least a record can have: the five of the head and the two counts. The first
// byte is the version, which must be 1.
std::optional<AvcConfig> parse_avc_config(const std::uint8_t* data, std::size_t size) {
    if (!data || size < 7 || data[0] != 1) return std::nullopt;
    AvcConfig c;
    c.head.assign(data, data + 5);
    // The low two bits hold the size less one, so 3 means four-byte lengths. A three-byte length
    // is not allowed by the format.
    c.length_size = (data[4] & 3) + 1;
    if (c.length_size == 3) return std::nullopt;
    std::size_t pos = 6;
    if (!read_sets(data, size, pos, data[5] & 0x1f, c.sps)) return std::nullopt;
    if (pos >= size) return std::nullopt;
    const int pps_count = data[pos++];
    if (!read_sets(data, size, pos, pps_count, c.pps)) return std::nullopt;
    c.trailer.assign(data + pos, data + size);
    return c;
}

Bytes write_avc_config(const AvcConfig& c) {
    Bytes out = c.head;
    // The upper three bits are reserved and set to ones, so two SPS are written as 0xe2.
    out.push_back(static_cast<std::uint8_t>(0xe0 | (c.sps.size() & 0x1f)));
    put_sets(out, c.sps);
    out.push_back(static_cast<std::uint8_t>(c.pps.size()));
    put_sets(out, c.pps);
    out.insert(out.end(), c.trailer.begin(), c.trailer.end());
    return out;
}

// An SPS id may be 0 to 31 and a PPS id 0 to 255; in a PPS the id comes right after the NAL
// header.
int parameter_set_id(const Bytes& nal) {
    const int type = nal_type(nal);
    if (type == 7) {
        BitReader r(nal, 4);  // after the header, profile, constraints and level
        const long id = r.ue();
        return r.ok() && id >= 0 && id <= 31 ? static_cast<int>(id) : -1;
    }
    if (type == 8) {
        BitReader r(nal, 1);
        const long id = r.ue();
        return r.ok() && id >= 0 && id <= 255 ? static_cast<int>(id) : -1;
    }
    return -1;
}

std::optional<std::vector<Bytes>> split_sample(const std::uint8_t* data, std::size_t size, int length_size) {
    std::vector<Bytes> nals;
    std::size_t pos = 0;
    while (pos < size) {
        if (pos + std::size_t(length_size) > size) return std::nullopt;
        std::size_t len = 0;
        for (int i = 0; i < length_size; ++i) len = (len << 8) | data[pos + i];
        pos += std::size_t(length_size);
        // Compared with the bytes left instead of adding len to pos, so a huge length cannot wrap
        // around.
        if (len > size - pos) return std::nullopt;
        nals.emplace_back(data + pos, data + pos + len);
        pos += len;
    }
    return nals;
}

// Bytes before the first start code are ignored. 00 00 00 01 67 42 00 00 01 68 gives the units 67
// 42 and 68. Trailing zeros can be cut because a NAL unit does not end in a zero byte.
std::vector<Bytes> split_annex_b(const std::uint8_t* data, std::size_t size) {
    std::vector<Bytes> nals;
    std::size_t i = 0, start = SIZE_MAX;
    auto close = [&](std::size_t end) {
        if (start == SIZE_MAX) return;
        while (end > start && data[end - 1] == 0) --end;  // the next start code's leading zero
        if (end > start) nals.emplace_back(data + start, data + end);
    };
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            close(i);
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    close(size);
    return nals;
}

Bytes join_sample(const std::vector<Bytes>& nals, int length_size) {
    Bytes out;
    for (const Bytes& n : nals) {
        // Big-endian, high byte first: a unit of 300 bytes with a two-byte length starts with 01
        // 2C.
        for (int i = length_size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n.size() >> (8 * i)));
        out.insert(out.end(), n.begin(), n.end());
    }
    return out;
}

int first_picture_nal_type(const std::uint8_t* data, std::size_t size, int length_size) {
    const auto nals = split_sample(data, size, length_size);
    if (!nals) return -1;
    for (const Bytes& n : *nals)
        if (nal_type(n) == 1 || nal_type(n) == 5) return nal_type(n);
    return -1;
}

// SPS and PPS ids share one set, so an id absent from it is used by neither kind. A sample that
// cannot be split adds nothing.
void collect_parameter_set_ids(const std::uint8_t* data, std::size_t size, int length_size, std::set<int>& ids) {
    const auto nals = split_sample(data, size, length_size);
    if (!nals) return;
    for (const Bytes& n : *nals)
        if (const int id = parameter_set_id(n); id >= 0) ids.insert(id);
}

}  // namespace lt
