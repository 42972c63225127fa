// Clips a title is burned into: probing the container and planning the splice (no encoding),
// from damaged and made-up files. Any outcome but a plan or a ClipError is a bug, and so is a
// smart plan whose splice is no IDR key packet of the clip or whose parameter-set id the clip
// already uses.
#include "fuzz_check.h"
#include "video/clip_probe.h"
#include "video/splice_plan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lt::OpeningTiming timing;
    try {
        const lt::ClipInfo clip = lt::probe_clip(data, size, lt::probe_horizon(timing));
        const lt::SplicePlan plan = lt::plan_splice(clip, timing, false);
        if (plan.smart) {
            check(plan.splice < clip.packets.size());
            check(clip.packets[plan.splice].key && clip.packets[plan.splice].picture_nal == 5);
            check(plan.parameter_set_id >= 0 && plan.parameter_set_id <= 31);
            check(!clip.parameter_set_ids.contains(plan.parameter_set_id));
        } else {
            check(!plan.whole_reason.isEmpty());
        }
    } catch (const lt::ClipError&) {
    }
    return 0;
}
