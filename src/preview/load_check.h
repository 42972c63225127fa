#pragma once
// Whether the background picture and the font files named in the form can be loaded, said in
// words the preview shows under the picture and the window's fields wear as a red frame.

#include <QString>

#include <optional>

namespace lt {

// Nothing for an empty path, a picture that can be read or a video not known to be unreadable
// (one missing, no regular file, or found damaged when its frame was read); else what is wrong.
std::optional<QString> background_problem(const QString& path);
// Nothing for an empty path or a usable font file; else what is wrong with it.
std::optional<QString> font_problem(const QString& path);

}  // namespace lt
