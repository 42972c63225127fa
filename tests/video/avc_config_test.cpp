// The H.264 sample description: parameter sets and their ids, a second encoder's sets listed
// beside the source's, start codes to length prefixes.
#include "video/avc_config.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

// SPS of High profile 4.0 with id 0 (the bits after level: ue(0) = "1"), and its PPS.
const Bytes kSps = {0x67, 0x64, 0x00, 0x28, 0xac, 0xd9, 0x40};
const Bytes kPps = {0x68, 0xeb, 0xe3, 0xcb};
// The same with id 5: ue(5) = "00110".
const Bytes kSps5 = {0x67, 0x64, 0x00, 0x28, 0x32, 0xd9, 0x40};
const Bytes kPps5 = {0x68, 0x36, 0x38};  // pps id ue(5) "00110", sps id ue(5) "00110"

Bytes record_of(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps, const Bytes& trailer) {
    AvcConfig c;
    c.head = {1, 0x64, 0x00, 0x28, 0xff};
    c.sps = sps;
    c.pps = pps;
    c.trailer = trailer;
    return write_avc_config(c);
}

TEST(AvcConfig, ReadsWritesAndMergesParameterSets) {
    const Bytes trailer = {0xfd, 0xf8, 0xf8, 0x00};  // High profile: 4:2:0, 8 bits, no extensions
    const Bytes source = record_of({kSps}, {kPps}, trailer);
    const auto parsed = parse_avc_config(source.data(), source.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->length_size, 4);
    EXPECT_EQ(parsed->sps, std::vector<Bytes>{kSps});
    EXPECT_EQ(parsed->pps, std::vector<Bytes>{kPps});
    EXPECT_EQ(parsed->trailer, trailer);
    EXPECT_EQ(write_avc_config(*parsed), source);

    AvcConfig merged = *parsed;
    merged.sps.push_back(kSps5);
    merged.pps.push_back(kPps5);
    const Bytes both = write_avc_config(merged);
    EXPECT_EQ(both, record_of({kSps, kSps5}, {kPps, kPps5}, trailer));
    EXPECT_EQ(both[5], 0xe2);  // two sequence parameter sets
    EXPECT_EQ(parameter_set_id(kSps), 0);
    EXPECT_EQ(parameter_set_id(kSps5), 5);
    EXPECT_EQ(parameter_set_id(kPps5), 5);
}

TEST(AvcConfig, RefusesRecordsCutShortOrOfAnotherKind) {
    const Bytes whole = record_of({kSps}, {kPps}, {});
    for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(parse_avc_config(whole.data(), n)) << n;
    Bytes annex_b = {0, 0, 0, 1, 0x67, 0x64};
    EXPECT_FALSE(parse_avc_config(annex_b.data(), annex_b.size()));
}

TEST(AvcConfig, StartCodesBecomeLengthPrefixes) {
    const Bytes stream = {0, 0, 0, 1, 0x09, 0xf0, 0, 0, 1, 0x65, 0x88, 0x84, 0, 0, 0, 1, 0x06, 0x05};
    const std::vector<Bytes> nals = split_annex_b(stream.data(), stream.size());
    ASSERT_EQ(nals.size(), 3u);
    EXPECT_EQ(nals[1], (Bytes{0x65, 0x88, 0x84}));
    const Bytes sample = join_sample({nals[1]}, 4);
    EXPECT_EQ(sample, (Bytes{0, 0, 0, 3, 0x65, 0x88, 0x84}));
    EXPECT_EQ(first_picture_nal_type(sample.data(), sample.size(), 4), 5);
    EXPECT_FALSE(split_sample(sample.data(), sample.size() - 1, 4));
}

}  // namespace
}  // namespace lt
