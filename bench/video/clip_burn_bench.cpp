// A title burned into a 60 s 1080 x 1920 phone clip at 30 fps (H.264 High with B-frames, a key
// frame every 2 s, AAC), with a 2 s opening and a 0.4 s fade: the smart path (the head
// re-encoded, the rest copied), the whole re-encode, and the usual shell recipe, FFmpeg's
// `overlay` filter re-encoding the whole clip (libx264 veryfast, CRF 18, audio copied), all in
// the same run so that they see the same machine.
// The clip is written at start-up by the ffmpeg command, with fine moving grain so that the
// encoders work as on filmed material, at a phone's bit rate.

#include "render/compose.h"
#include "render/png_writer.h"
#include "settings/compose_from_form.h"
#include "settings/form_init.h"
#include "video/clip_burn.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr double kOpening = 2.0;
constexpr double kFade = 0.4;

void run_ffmpeg(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-nostdin", "-y"} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("ffmpeg failed: " + args.join(' ').toStdString());
}

struct Material {
    QTemporaryDir dir;
    QString clip = dir.filePath("phone.mp4");
    QString png = dir.filePath("title.png");
    lt::Image overlay;

    Material() {
        run_ffmpeg({"-f", "lavfi", "-i",
                    "gradients=s=270x480:r=30:d=60:speed=0.03:seed=7:nb_colors=3,scale=1080:1920[bg];"
                    "color=c=white@0.85:s=1080x90:r=30:d=60[bar];"
                    "[bg][bar]overlay=x=0:y='200+mod(t*420,1500)':shortest=1,noise=alls=6:allf=t,format=yuv420p",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=60,aformat=channel_layouts=stereo",
                    "-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-maxrate",
                    "12M", "-bufsize", "24M", "-profile:v", "high", "-g", "60", "-keyint_min", "60", "-sc_threshold", "0",
                    "-bf", "2", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709", "-c:a", "aac",
                    "-b:a", "128k", "-movflags", "+faststart", clip});
        overlay = lt::_compose_overlay(lt::compose_params_from_form(lt::default_form_values()),
                                       QStringLiteral("山河故人"), QStringLiteral("一别经年 再回首"))
                      .image;
        QFile f(png);
        if (!f.open(QIODevice::WriteOnly) || f.write(lt::encode_png(overlay)) < 0)
            throw std::runtime_error("cannot write the overlay");
    }
};

// The machine is shared: the load average over the last minute goes with each figure.
void note_load(benchmark::State& state) {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (f.open(QIODevice::ReadOnly)) state.counters["load"] = f.readAll().split(' ').value(0).toDouble();
}

Material& material() {
    static Material m;
    return m;
}

void burn(benchmark::State& state, bool whole) {
    Material& m = material();
    lt::BurnRequest request;
    request.source = m.clip;
    request.dest = m.dir.filePath(whole ? "whole.mp4" : "smart.mp4");
    request.overlay = m.overlay;
    request.timing = {kOpening, kFade};
    request.reencode_all = whole;
    lt::BurnReport report;
    for (auto _ : state) report = lt::burn_clip(request, {});
    note_load(state);
    state.SetLabel(report.summary.toStdString());
}

void BM_SmartRender(benchmark::State& state) { burn(state, false); }
void BM_WholeReencode(benchmark::State& state) { burn(state, true); }

// The overlay held, then faded through its alpha, over the whole clip; every frame re-encoded.
void BM_FfmpegOverlayCommand(benchmark::State& state) {
    Material& m = material();
    const QString filter = QStringLiteral("[1:v]format=rgba,fade=t=out:st=%1:d=%2:alpha=1[t];[0:v][t]overlay=eof_action=pass[v]")
                               .arg(kOpening)
                               .arg(kFade);
    for (auto _ : state)
        run_ffmpeg({"-i", m.clip, "-loop", "1", "-framerate", "30", "-t", "60", "-i", m.png, "-filter_complex", filter,
                    "-map", "[v]", "-map", "0:a", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18", "-c:a", "copy",
                    "-movflags", "+faststart", m.dir.filePath("ffmpeg.mp4")});
    note_load(state);
}

BENCHMARK(BM_SmartRender)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WholeReencode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FfmpegOverlayCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
