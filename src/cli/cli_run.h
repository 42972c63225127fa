#pragma once
// title-sticker-cli from arguments to exit code: the settings as the window starts with them,
// the options put into the form for this run, then the window's own batch run.

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace lt {
class ClipMaker;
}

namespace lt::cli {

enum ExitCode : int {
    kExitComplete = 0,
    kExitFailed = 1,   // a failure during the run; files written before it remain
    kExitUsage = 2,    // an unknown option, a value that cannot be read, an unusable path
    kExitRefused = 3,  // the batch run's refusals
    // Stopped by SIGINT or SIGTERM after the title being written: 128 + the signal's number,
    // 130 or 143, as a shell reports a program that such a signal ended.
};

// How a run writes finished clips: in this process, or by handing the whole command line over to
// the program that links the video libraries, so that a run without clips never loads them.
struct ClipWriting {
    ClipMaker* maker = nullptr;
    // Used when a run needs clips and there is no maker; returns only when the hand-over failed,
    // with the reason in words.
    std::function<QString()> hand_over;
};

// args: the arguments after the program name.
int run_cli(const QStringList& args, std::FILE* out, std::FILE* err, const ClipWriting& clips);

}  // namespace lt::cli
