#pragma once
// The installed font families, for choosing a font by its name, and how a chosen face is kept in
// a font field.
//
// A font field holds a font file path. A face of a collection (.ttc) other than the first is
// kept as the path followed by "#" and the face index ("/usr/share/fonts/wqy-zenhei.ttc#1"):
// the field stays one line of text, styles and settings files keep their shape, and a version
// that knows no index finds no file by that name and falls back to its installed Chinese font
// instead of failing.

#include "render/font.h"
#include "render/image.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lt {

struct FontFamily {
    QString name;       // as shown: the Simplified Chinese name where the font has one
    QStringList names;  // every name the family goes by, shown name first
    FontLocation face;  // its upright regular face (the nearest to it)
    bool covers = true;  // that face has every character of the text the listing was asked about
};

// The families fontconfig knows of, outline fonts only, sorted by shown name (code point order,
// so the Latin names come before the Chinese ones). Asked anew on every call. With a text to
// cover, the families whose face has all of its characters come first, the others after them.
std::vector<FontFamily> installed_font_families(const QString& cover_first = {});

// The families whose names contain the text, in any letter case; all of them for blank text.
std::vector<FontFamily> filter_font_families(const std::vector<FontFamily>& families, const QString& text);

// The first line of text drawn in black in the face at px pixels, on a transparent picture just
// large enough for its ink; characters the face lacks come from the fallback faces. An empty
// picture when the face cannot be opened or nothing has ink.
Image draw_font_sample(const FontLocation& face, const QString& text, int px);

// The font field's text for a face: the path alone for the first face of a file.
QString font_field_text(const FontLocation& face);
// The face a font field's text names: a path naming an existing file is its first face, even
// when the name ends in "#" and digits; otherwise such an ending gives the face index of the
// file before it. Anything else is the text itself, at index 0.
FontLocation font_field_location(const QString& text);

// A font field as the window shows it: the family's name for the regular face of an installed
// family, the text itself for anything else. The installed families are read once a process.
QString font_field_shown(const QString& field_text);
// Back from what was typed or shown: an installed family's name (any of its names, in any letter
// case) is its regular face's field text, unless a file goes by that name; anything else stays.
QString font_field_from_shown(const QString& shown);

}  // namespace lt
