#pragma once
// Ctrl+C and SIGTERM during a run: the first one asks the batch run to end after the title
// being written (it then logs its "[停止]" line); a second Ctrl+C ends the program at once, as a
// shell user expects when something hangs.

#include "titles/batch_stop.h"

namespace lt::cli {

// Sends SIGINT and SIGTERM to stop from now on. The handler only stores two lock-free values.
void install_stop_signals(BatchStop& stop);
// The signal that asked for the stop, or 0.
int stop_signal();
// The shell's exit code for a program ended by that signal: 128 + its number (130, 143).
int exit_code_for_signal(int signal_number);

}  // namespace lt::cli
