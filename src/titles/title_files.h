#pragma once
// Title files: which paths count as title files, how a file becomes its title pair, and how a
// folder's title files are listed and sorted.

#include "common/name_order.h"
#include "common/paths.h"
#include "common/types.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace lt {

// Accepted title-file extensions, compared with a lower-cased extension.
const QStringList& TXT_EXTS();

// The extension of the last name component from its last dot on, counted only when that dot
// is neither the first nor the last character of the name ("" otherwise).
QString path_extension(const QString& path);
QString file_stem(const QString& path);
QString file_name(const QString& path);
bool has_title_ext(const QString& path);

// The folder part of a path ("." for a bare name, "/" for a file in the root).
QString parent_folder(const QString& path);
// The path as Qt's file classes must see it to take it literally: a leading ':' would
// otherwise name a built-in resource, so such a relative path gets "./" in front.
QString literal_path(const QString& path);

// Trims white space at both ends, then ASCII double quotes at both ends.
QString clean_path(const QString& path);

// A title file is read up to this many bytes: the two lines a title needs come first.
inline constexpr qint64 TITLE_READ_MAX_BYTES = 1 << 20;
// A counted line longer than this many UTF-16 units is cut to it (no title is drawn that long).
inline constexpr qsizetype TITLE_LINE_MAX_CHARS = 1000;

struct TitleRead {
    TitlePair titles;
    bool main_cut = false;  // the first counted line was cut to TITLE_LINE_MAX_CHARS
    bool sub_cut = false;   // the second one was
    QString unreadable;     // why the file could not be read, in words; empty when it was read
    // What the user should know about how the file was read, each worth one "[提示] {file
    // name}：{notice}" line: not UTF-8, empty.
    QStringList notices;
};

// First counted line and second counted line; (stem, "") for an empty or unreadable file.
// Only a regular file is opened (a pipe would block), and only its first TITLE_READ_MAX_BYTES.
TitleRead read_title_file(const QString& path);
TitlePair read_title_txt(const QString& path);

struct ListingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The folder's direct title files (regular files, links to files count), as "{folder}/{name}",
// sorted by lower-cased name code point by code point, stable. A name whose bytes a path text
// cannot carry (not valid UTF-8, so the text would name another file or none) is left out and,
// when unusable is given, added to it as name_with_escapes shows it. Throws ListingError when
// the folder cannot be listed.
QStringList list_title_files(const QString& folder, QStringList* unusable = nullptr);

// A file name's bytes as text, with every byte that is not part of valid UTF-8 written as
// "\xff" (lower-case hex digits).
QString name_with_escapes(const QByteArray& name);
// The log line for a title file left out that way: "[跳过] 文件名不是有效的 UTF-8：{name}".
QString unusable_name_line(const QString& escaped_name);


// The fully resolved absolute path, or the text unchanged when it cannot be resolved.
QString resolved_key(const QString& path);

}  // namespace lt
