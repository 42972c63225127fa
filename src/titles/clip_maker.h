#pragma once
// The batch run's hook for writing each title's clip: the run pairs titles with clips and
// writes the log, a clip room above does the writing. Tests plug in their own.

#include "render/image.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

namespace lt {

// Why a clip cannot be read or written; what() is the reason in words ("文件里没有视频画面").
struct ClipError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A clip that cannot be written (a full disk, no permission); what() is the reason in words
// ("磁盘空间不足"). The run stops on it as on a PNG that cannot be written: the next clip would
// only fail the same way.
struct ClipWriteError : ClipError {
    using ClipError::ClipError;
};

// Thrown out of a clip whose writing was asked to stop; the half-written file is removed.
struct ClipStopped : std::exception {
    const char* what() const noexcept override { return "stopped"; }
};

struct ClipJob {
    QString source;         // the paired clip
    QString dest;           // "{output folder}/{output name}.mp4"
    const Image* overlay;   // the composed title at the canvas size
    double opening = 2.0;   // seconds held whole
    double fade = 0.4;      // seconds fading out
    bool reencode_all = false;
    std::function<bool()> stop_requested;
    std::function<void(std::int64_t done, std::int64_t total)> progress;  // in frames
};

struct ClipDone {
    QString summary;    // after "[成片] {name}："
    QStringList hints;  // each after "[提示] {name}："
};

class ClipMaker {
public:
    virtual ~ClipMaker() = default;
    // Writes the clip whole under its final name or not at all. Throws ClipError (ClipWriteError
    // when the clip cannot be written) or ClipStopped.
    virtual ClipDone make(const ClipJob& job) = 0;
};

}  // namespace lt
