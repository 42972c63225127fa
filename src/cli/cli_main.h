#pragma once
// What both programs of the command line do from main() to the exit: title-sticker-cli, which
// hands runs with clips over, and the clip-writing program it hands them to.

#include "cli/cli_run.h"

namespace lt::cli {

// Never returns: the process ends with run_cli's exit code.
[[noreturn]] void cli_main(int argc, char** argv, const ClipWriting& clips);

}  // namespace lt::cli
