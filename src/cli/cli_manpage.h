#pragma once
// The manual page of title-sticker-cli, made from its --help text so the two never disagree.

#include <QString>

namespace lt::cli {

// roff source of title-sticker-cli(1). The help's first line gives SYNOPSIS; its paragraphs up to
// the first option list DESCRIPTION; the option list OPTIONS; every later line at the left margin
// that ends in ':' a section of its own. Lines keep their breaks and indentation as --help shows
// them, with option names in bold.
QString manpage_from_help(const QString& help, const QString& summary, const QString& version, const QString& date);

}  // namespace lt::cli
