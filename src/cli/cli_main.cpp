#include "cli/cli_main.h"

#include "common/sticker_config.h"
#include "render/font.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lt::cli {

namespace {

// Help and version only print; any other command line may draw.
bool only_prints(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "-h" || arg == "--help" || arg == "--version") return true;
    }
    return false;
}

}  // namespace

void cli_main(int argc, char** argv, const ClipWriting& clips) {
    // Most runs draw with the installed Chinese font at the usual size of the main title: finding
    // and opening it overlaps reading the settings and the titles instead of delaying the first
    // title.
    std::jthread font_lookup;
    // Qt takes the first thread that asks for its thread data for its main thread: this one asks
    // before the font thread starts, so nothing that thread does can take that place.
    QThread::currentThread();
    if (!only_prints(argc, argv)) font_lookup = find_system_cjk_font_early(static_cast<int>(StickerConfig{}.main_size));
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = run_cli(args, stdout, stderr, clips);
    // Every file is written and closed by now. Ending here skips tearing down the font caches,
    // Qt and the libraries piece by piece, which the shell would only wait for.
    if (font_lookup.joinable()) font_lookup.join();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace lt::cli
