#pragma once
// The H.264 sample description of an MP4/MOV track (avcC) and the NAL units of its samples:
// reading the parameter sets and their ids, listing a second encoder's sets beside the
// source's, and turning an encoder's start-code stream into the track's length-prefixed form.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace lt {

using Bytes = std::vector<std::uint8_t>;

struct AvcConfig {
    int length_size = 4;    // bytes of each NAL unit's length in a sample
    std::vector<Bytes> sps; // sequence parameter sets, NAL header included
    std::vector<Bytes> pps; // picture parameter sets
    Bytes head;             // the five bytes before the set lists
    Bytes trailer;          // what follows the PPS list (the High profiles' chroma and depth)
};

// Parses an avcC record; nothing when it is none or is cut short.
std::optional<AvcConfig> parse_avc_config(const std::uint8_t* data, std::size_t size);
// The record again, with extra SPS and PPS appended to the lists (at most 31 and 255).
Bytes write_avc_config(const AvcConfig& config);

// The id a parameter set NAL (type 7 or 8) declares; -1 when unreadable.
int parameter_set_id(const Bytes& nal);

// NAL units of a length-prefixed sample; nothing when the lengths run past its end.
std::optional<std::vector<Bytes>> split_sample(const std::uint8_t* data, std::size_t size, int length_size);
// NAL units of a start-code stream (Annex B).
std::vector<Bytes> split_annex_b(const std::uint8_t* data, std::size_t size);
// The NAL units as one length-prefixed sample.
Bytes join_sample(const std::vector<Bytes>& nals, int length_size);

inline int nal_type(const Bytes& nal) { return nal.empty() ? -1 : nal[0] & 0x1f; }

// The type of the first coded picture NAL (1 or 5) in a sample; -1 without one.
int first_picture_nal_type(const std::uint8_t* data, std::size_t size, int length_size);

// The ids used by the parameter sets in a sample (types 7 and 8), added to ids.
void collect_parameter_set_ids(const std::uint8_t* data, std::size_t size, int length_size, std::set<int>& ids);

}  // namespace lt
