#pragma once
// title-sticker-cli from arguments to exit code: the settings as the window starts with them,
// the options put into the form for this run, then the window's own batch run.

#include <QStringList>

#include <cstdio>

namespace lt::cli {

enum ExitCode : int {
    kExitComplete = 0,
    kExitFailed = 1,   // a failure during the run; files written before it remain
    kExitUsage = 2,    // an unknown option, a value that cannot be read, an unusable path
    kExitRefused = 3,  // the batch run's refusals
    // Stopped by SIGINT or SIGTERM after the title being written: 128 + the signal's number,
    // 130 or 143, as a shell reports a program that such a signal ended.
};

// args: the arguments after the program name.
int run_cli(const QStringList& args, std::FILE* out, std::FILE* err);

}  // namespace lt::cli
