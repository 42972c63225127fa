#pragma once
// fontconfig's answer to "which installed faces are Chinese", kept between runs. Reading its
// configuration costs a process about 10 ms, more than drawing a title, yet the answer changes
// only when a file or folder fontconfig reads changes. So the answer is kept in the user's cache
// folder together with the state of each of those files and folders (and the versions and
// environment it depends on), and is used again only while every one of them stands as it did.

#include "render/font.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _FcConfig FcConfig;  // as fontconfig declares it

namespace lt {

// The file the answer is kept in: "title-sticker/installed-fonts" in $XDG_CACHE_HOME, else
// in ~/.cache; empty when neither is known.
QString font_answers_file();

// The kept list of installed Chinese faces, in the order they are tried, when `file` holds one
// that was read by this version of the program and of fontconfig, under the same environment,
// and every file and folder it came from stands as it did. Absent otherwise: no file, a damaged
// one, or anything changed since.
std::optional<std::vector<FontLocation>> kept_cjk_fonts(const QString& file);

// The reading of kept_cjk_fonts on a file's bytes, apart so that any bytes can be tried:
// `unchanged` tells whether a path named in them still stands in the state they record.
std::optional<std::vector<FontLocation>> read_kept_cjk_fonts(
    const QByteArray& bytes, const std::function<bool(const std::string& path, const std::string& state)>& unchanged);

// Keeps `fonts`, the answer `config` gave, in `file` (written whole, then renamed into place).
// Nothing is kept when one of config's files or folders changed in the last seconds (a change
// made right after could leave its time unchanged and go unseen), when a path does not read as
// UTF-8, or when the file cannot be written: the next run asks fontconfig again.
void keep_cjk_fonts(const QString& file, FcConfig* config, const std::vector<FontLocation>& fonts);

}  // namespace lt
