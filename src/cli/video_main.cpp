// title-sticker-cli-video: title-sticker-cli with the clip writer, to which it hands runs that
// write finished clips (--video, or a video folder in the settings).
#include "cli/cli_main.h"
#include "video/clip_burn.h"

int main(int argc, char** argv) {
    static lt::ClipBurner clips;
    lt::cli::cli_main(argc, argv, {&clips, {}});
}
