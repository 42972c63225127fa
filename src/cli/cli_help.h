#pragma once
// What title-sticker-cli says about itself: --help in Chinese and English, and --version.

#include <QString>

namespace lt::cli {

QString cli_help_text();
QString cli_version_text();
// One line on what the program does, for the manual page's NAME.
QString cli_summary_text();

}  // namespace lt::cli
