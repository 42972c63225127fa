/*
 * Burns the overlay into a clip and puts the result in place under its final name. burn_clip
 * probes the source, plans the splice, fits the overlay to the picture and renders to a temporary
 * file. If the plan allows it, only the opening is re-encoded and the splice is test-decoded;
 * otherwise, or when that fails, the whole clip is rendered. The rename comes last, so a failure
 * before it leaves the destination untouched. ClipBurner adapts batch jobs to the same call.
 */
#include "video/clip_burn.h"

#include "titles/batch_file_writer.h"
#include "video/clip_probe.h"
#include "video/render_job.h"

#include <QFile>

#include <cstdio>

namespace lt {

namespace {

// Removes the temporary file unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const QString& final_path) : path_(temp_path_beside(final_path)) {}
    ~TempFile() {
        if (!kept_) QFile::remove(path_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const QString& path() const { return path_; }
    void rename_to(const QString& dest) {
        if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(dest).constData()) != 0)
            throw ClipError("无法改名为最终文件");
        // Set only once the rename has worked, so after a failed one the destructor still removes
        // the file.
        kept_ = true;
    }

private:
    QString path_;
    bool kept_ = false;
};

QString whole_summary(const QString& reason) {
    return reason.isEmpty() ? QStringLiteral("整段重编码") : QStringLiteral("%1，整段重编码").arg(reason);
}

}  // namespace

BurnReport burn_clip(const BurnRequest& request, const BurnControl& control) {
    const ClipInfo clip = probe_clip(request.source, probe_horizon(request.timing));
    const SplicePlan plan = plan_splice(clip, request.timing, request.reencode_all);
    const ClipPicture picture{clip.stored_w, clip.stored_h, clip.transform, clip.colorspace, clip.color_range};
    const OverlayPlanes planes = make_overlay_planes(request.overlay, picture);

    BurnReport report;
    if (planes.fitted)
        report.hints << fitted_hint(request.overlay.width(), request.overlay.height(), clip.shown_w, clip.shown_h);
    // Declared before rendering starts, so an exception from any later step removes the file on
    // the way out.
    TempFile temp(request.dest);
    const RenderJob job{request.source, temp.path(), clip, planes, request.timing, control};
    bool smart = plan.smart;
    if (smart) {
        try {
            render_smart(job, plan);
            smart = splice_decodes(temp.path(), plan.head_frames);
        } catch (const ClipStopped&) {
            throw;
        } catch (const ClipWriteError&) {
            throw;  // a write that failed fails the same way whole
        } catch (const ClipError&) {
            smart = false;  // anything else is worth the retry
        }
        if (!smart) report.hints << QStringLiteral("拼接处解码出错，已改为整段重编码");
    }
    if (smart) {
        report.smart = true;
        report.summary = QStringLiteral("重编码开头 %1 秒（%2 帧），其余 %3 秒原样复制")
                             .arg(plan.head_seconds, 0, 'f', 1)
                             .arg(plan.head_frames)
                             .arg(plan.rest_seconds, 0, 'f', 1);
    } else {
        // Runs when no splice was planned and when one failed. The job names the same temporary
        // path, so both attempts share one file and one cleanup.
        render_whole(job);
        // plan.smart is still true if the splice was tried and given up; otherwise the plan itself
        // gives the reason.
        report.summary = whole_summary(plan.smart ? QStringLiteral("拼接处解码出错") : plan.whole_reason);
    }
    temp.rename_to(request.dest);
    return report;
}

// job.overlay must be set, as it is dereferenced unchecked. The stop and progress callbacks are
// passed through to the renderer's control.
ClipDone ClipBurner::make(const ClipJob& job) {
    BurnRequest request;
    request.source = job.source;
    request.dest = job.dest;
    request.overlay = *job.overlay;
    request.timing = {job.opening, job.fade};
    request.reencode_all = job.reencode_all;
    const BurnReport report = burn_clip(request, {job.stop_requested, job.progress});
    return {report.summary, report.hints};
}

}  // namespace lt
