#pragma once
// The English half of the run's error and refusal texts, which the window shows in Chinese
// only: the command line prints every error in both languages, as its help and usage errors.

#include <QString>

namespace lt::cli {

// The English of a box's title and text as the batch run words them; a general sentence for a
// text it does not know.
QString english_message(const QString& title, const QString& text);

}  // namespace lt::cli
