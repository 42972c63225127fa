#pragma once
// What title-sticker-cli says about itself: --help in Chinese and English, and --version.

#include <QString>

namespace lt::cli {

QString cli_help_text();
QString cli_version_text();

}  // namespace lt::cli
