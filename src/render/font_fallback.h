#pragma once
// Which installed face draws a character the chosen font lacks: fontconfig's faces in a fixed
// order (the Chinese faces first, Kai, Hei, Song, then the others as fontconfig sorts them), and
// the colour emoji faces first for characters shown as emoji.

#include "render/font.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// fontconfig's pattern, as its own header declares it.
typedef struct _FcPattern FcPattern;

namespace lt {

// One of a fontconfig pattern's texts (the file, the n-th family name), empty when absent.
QString fc_string(FcPattern* p, const char* object, int n = 0);
// Every family name of a face, joined by '|': what the style judgements below read.
QString fc_family_names(FcPattern* font);

// Characters that take no glyph of their own (joiners, variation selectors, tags, controls): no
// font needs to cover them.
bool needs_no_glyph(char32_t c);

// How a Chinese face is written, judged by its family names in every language: 0 Kai, 1 Hei,
// 2 Song, 3 any other.
int cjk_style_rank(const QString& families);
// Whether the family names mark the Simplified Chinese member of a family.
bool names_simplified_chinese(const QString& families);

// A cluster shown as an emoji picture: one with the emoji variation selector, or whose first
// character is an emoji by default (unless the text variation selector follows it).
bool emoji_presentation(const std::u32string& cluster);

struct FallbackFace {
    FontLocation where;
    bool colour = false;  // colour bitmaps
};

// The installed faces in the order they are tried; asked of fontconfig once per process.
const std::vector<FallbackFace>& fallback_faces();

// Whether the installed face (by its fontconfig character set) has every character of the cluster
// that needs a glyph.
bool fallback_covers(std::size_t face_index, const std::u32string& cluster);

}  // namespace lt
