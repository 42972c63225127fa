#include "render/font_fallback.h"

#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <mutex>
#include <tuple>

namespace lt {

namespace {

struct Installed {
    std::vector<FallbackFace> faces;
    std::vector<FcCharSet*> chars;  // kept for the life of the process, like the list
};

bool fc_bool(FcPattern* p, const char* object) {
    FcBool v = FcFalse;
    return FcPatternGetBool(p, object, 0, &v) == FcResultMatch && v;
}

Installed query_installed() {
    Installed out;
    if (!FcInit()) return out;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The FcFalse turns trimming off: otherwise fontconfig would leave out faces that add no new
    // characters to those before them, before their style is judged here.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted) {
        FcLangSetDestroy(langs);
        return out;
    }
    // (group, Chinese style, not Simplified, fontconfig's rank): Chinese faces first by style,
    // then every other face in fontconfig's order.
    using Rank = std::tuple<int, int, int, int>;
    std::vector<std::pair<Rank, std::size_t>> order;
    std::vector<std::tuple<FontLocation, bool, FcCharSet*>> found;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        const QString file = fc_string(font, FC_FILE);
        FcCharSet* cs = nullptr;
        if (file.isEmpty() || FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
        const bool colour = fc_bool(font, FC_COLOR);
        if (!fc_bool(font, FC_OUTLINE) && !colour) continue;  // one-colour bitmaps cannot be drawn at any size
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcLangSet* font_langs = nullptr;
        // Only FcLangDifferentLang is refused, so a face that lists just another territory, such
        // as zh-tw, still counts as Chinese.
        const bool chinese = FcPatternGetLangSet(font, FC_LANG, 0, &font_langs) == FcResultMatch &&
                             FcLangSetHasLang(font_langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
        const QString families = fc_family_names(font);
        // Style outweighs the Simplified mark: an unmarked Kai face at position 7 gets {0, 0, 1,
        // 7} and goes ahead of a marked Hei face at position 2 with {0, 1, 0, 2}.
        const Rank rank = chinese ? Rank{0, cjk_style_rank(families), names_simplified_chinese(families) ? 0 : 1, i}
                                  : Rank{1, 0, 0, i};
        order.emplace_back(rank, found.size());
        // The pattern owns its character set, so a reference is taken here that outlives the
        // destruction of the sorted set.
        found.emplace_back(FontLocation{file, index}, colour, FcCharSetCopy(cs));
    }
    FcFontSetDestroy(sorted);
    FcLangSetDestroy(langs);
    std::sort(order.begin(), order.end());
    for (const auto& [rank, k] : order) {
        out.faces.push_back({std::get<0>(found[k]), std::get<1>(found[k])});
        out.chars.push_back(std::get<2>(found[k]));
    }
    return out;
}

// The list is never freed, so references into it hold until the process ends; threads arriving
// together wait in call_once for the one query.
const Installed& installed() {
    static std::once_flag once;
    static const Installed* list = nullptr;
    std::call_once(once, [] { list = new Installed(query_installed()); });
    return *list;
}

}  // namespace

int cjk_style_rank(const QString& families) {
    const QString f = families.toLower();
    auto any = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return f.contains(QString::fromUtf8(w)); });
    };
    // The first group that matches wins: "Noto Serif CJK SC" passes the Kai and Hei words by and
    // gives 2 through "serif cjk".
    if (any({"kai", "楷"})) return 0;
    if (any({"hei", "黑", "sans cjk", "source han sans"})) return 1;
    if (any({"song", "sun", "ming", "宋", "明", "serif cjk", "source han serif"})) return 2;
    return 3;
}

bool names_simplified_chinese(const QString& families) {
    // Case matters, and the Latin codes must stand as whole words: "Source Han Sans CN" matches,
    // "SCRIPT" does not.
    static const QRegularExpression mark(QStringLiteral("\\b(CN|SC|GB)\\b|简|Simplified"));
    return mark.match(families).hasMatch();
}

bool needs_no_glyph(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_iscntrl(u) || u_charType(u) == U_FORMAT_CHAR;
}

bool emoji_presentation(const std::u32string& cluster) {
    if (cluster.empty()) return false;
    // The text selector is tested first and anywhere in the cluster, so it wins over an emoji
    // selector. U+2764 alone gives false, U+2764 U+FE0F gives true.
    if (cluster.find(U'\uFE0E') != std::u32string::npos) return false;
    if (cluster.find(U'\uFE0F') != std::u32string::npos) return true;
    return u_hasBinaryProperty(static_cast<UChar32>(cluster.front()), UCHAR_EMOJI_PRESENTATION);
}

const std::vector<FallbackFace>& fallback_faces() { return installed().faces; }

bool fallback_covers(std::size_t face_index, const std::u32string& cluster) {
    const Installed& list = installed();
    // An index past the end covers nothing, while an empty cluster is covered by any listed face.
    if (face_index >= list.chars.size()) return false;
    return std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) {
        return needs_no_glyph(c) || FcCharSetHasChar(list.chars[face_index], c);
    });
}

QString fc_string(FcPattern* p, const char* object, int n) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(p, object, n, &s) != FcResultMatch || !s) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(s));
}

QString fc_family_names(FcPattern* font) {
    QStringList names;
    // The first absent or empty name ends the list, as fc_string returns the same empty text for
    // both.
    for (int n = 0;; ++n) {
        const QString name = fc_string(font, FC_FAMILY, n);
        if (name.isEmpty()) break;
        names << name;
    }
    return names.join(QLatin1Char('|'));
}

}  // namespace lt
