/*
 * Turns fontconfig's outline faces into a list of families, each represented by one face, and
 * converts between a family's name, a face and the text of a font field. The listing groups faces
 * by first family name, keeps the best ranked one, then sorts by shown name and moves families
 * that cover the wanted text to the front. Filtering works on such a list, and a sample can be
 * drawn from any face. The two conversions that involve shown names search a copy of the list made
 * once per process, while a direct listing asks fontconfig again.
 */
#include "render/font_families.h"

#include "render/draw.h"
#include "render/text_layout.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

namespace lt {

namespace {

// The text is copied out of the pattern, so it outlives the font set; an empty result also ends
// the loop over family names.
QString fc_text(FcPattern* p, const char* object, int n) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, n, &v) != FcResultMatch || !v) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(v));
}

// The fallback stands in for a property that is absent or cannot be read as an integer, so a face
// with no stated weight ranks as regular.
int fc_number(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

// Lower is better: Simplified Chinese names first, then other Chinese names, then the rest
// in the font's own order.
int name_rank(const QString& lang) {
    const QString l = lang.toLower();
    if (l == QLatin1String("zh-cn") || l == QLatin1String("zh-sg") || l == QLatin1String("zh-hans")) return 0;
    if (l == QLatin1String("zh") || l.startsWith(QLatin1String("zh-"))) return 1;
    return 2;
}

// Whether the font's characters include every one of the text that needs a glyph.
bool charset_covers(FcPattern* font, const std::u32string& text) {
    // This must come before the lookup: with no text wanted, the listing does not request
    // FC_CHARSET, and each face would otherwise count as not covering.
    if (text.empty()) return true;
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    return std::all_of(text.begin(), text.end(), [&](char32_t c) { return FcCharSetHasChar(chars, c) == FcTrue; });
}

// The best face seen so far for one family. Ranks compare field by field: slant, weight distance,
// width distance, index, path. An upright bold face therefore beats an italic regular one, and
// with regular at 80, medium at 100 (distance 20) beats light at 50 (distance 30).
struct Candidate {
    QStringList names;  // shown name first
    FontLocation face;
    bool covers = true;
    // Nearness to an upright regular face of normal width, then the file's first faces.
    std::tuple<int, int, int, int, QString> rank;
};

}  // namespace

std::vector<FontFamily> installed_font_families(const QString& cover_first) {
    std::vector<FontFamily> out;
    if (!FcInit()) return out;
    // The characters that need a glyph: spaces and controls draw with any font.
    std::u32string wanted;
    for (const char32_t c : cover_first.toStdU32String())
        if (!QChar::isSpace(c) && QChar::isPrint(c) && wanted.find(c) == std::u32string::npos) wanted += c;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The object list ends at the first null, so without wanted characters it stops after FC_WIDTH
    // and the character sets are not fetched.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                                            FC_WIDTH, wanted.empty() ? nullptr : FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts) return out;

    // Keyed by the family's first name, which every face of the family shares.
    std::map<QString, Candidate> best;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const QString file = fc_text(font, FC_FILE, 0);
        const QString first = fc_text(font, FC_FAMILY, 0);
        if (file.isEmpty() || first.isEmpty()) continue;
        std::vector<std::pair<int, QString>> ranked;
        for (int n = 0;; ++n) {
            const QString name = fc_text(font, FC_FAMILY, n);
            if (name.isEmpty()) break;
            // Names and their languages are parallel lists in the pattern, so the same n reads a
            // matching pair.
            ranked.emplace_back(name_rank(fc_text(font, FC_FAMILYLANG, n)), name);
        }
        // Stability keeps the font's own order among names of equal rank; the first one after
        // sorting becomes the shown name.
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Candidate c;
        for (const auto& [rank, name] : ranked)
            if (!c.names.contains(name)) c.names << name;
        c.face = {file, fc_number(font, FC_INDEX, 0)};
        c.covers = charset_covers(font, wanted);
        c.rank = {fc_number(font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN ? 0 : 1,
                  std::abs(fc_number(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR),
                  std::abs(fc_number(font, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL), c.face.index, file};
        auto it = best.find(first);
        // Only a strictly lower rank replaces the kept face. The path comes last in the rank, so
        // files equal in all else are not decided by the order fontconfig lists them.
        if (it == best.end()) best.emplace(first, std::move(c));
        else if (c.rank < it->second.rank) it->second = std::move(c);
    }
    FcFontSetDestroy(fonts);

    // The map key is the font's first name, not necessarily the shown one. names.front() exists
    // because faces without a first name were skipped.
    for (auto& [key, c] : best) out.push_back({c.names.front(), c.names, c.face, c.covers});
    std::sort(out.begin(), out.end(), [](const FontFamily& a, const FontFamily& b) {
        return std::tie(a.name, a.face.path, a.face.index) < std::tie(b.name, b.face.path, b.face.index);
    });
    // Both halves stay sorted by name; when no characters were wanted, every family covers and
    // nothing moves.
    std::stable_partition(out.begin(), out.end(), [](const FontFamily& f) { return f.covers; });
    return out;
}

std::vector<FontFamily> filter_font_families(const std::vector<FontFamily>& families, const QString& text) {
    const QString needle = text.trimmed();
    if (needle.isEmpty()) return families;
    std::vector<FontFamily> out;
    for (const FontFamily& f : families)
        if (std::any_of(f.names.begin(), f.names.end(),
                        [&](const QString& n) { return n.contains(needle, Qt::CaseInsensitive); }))
            out.push_back(f);
    return out;
}

Image draw_font_sample(const FontLocation& face, const QString& text, int px) {
    const QString line = text.section(u'\n', 0, 0).left(16);
    try {
        const Font font = open_font(face, px);
        const Box box = bbox_multiline(line, font);
        // Two pixels are added each way, so a size of 2 or less means the box is empty. With x0 =
        // 3 and x1 = 45 the width is 44, and the text is drawn from x = -3 to bring its left edge
        // to 0.
        const int w = box.x1 - box.x0 + 2, h = box.y1 - box.y0 + 2;
        if (w <= 2 || h <= 2) return {};
        Image img(w, h);
        draw_text_with_shadow(img, Point{-box.x0, -box.y0}, line, font, Rgba{0, 0, 0, 255});
        return img;
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// Filled on first use, so fonts installed later do not change how fields are shown or read back in
// this process.
const std::vector<FontFamily>& families_once() {
    static const std::vector<FontFamily> families = installed_font_families();
    return families;
}

}  // namespace

QString font_field_shown(const QString& field_text) {
    if (field_text.isEmpty()) return field_text;
    // Only the face chosen for a family matches; the field text of its bold file, for example,
    // stays a path.
    for (const FontFamily& f : families_once())
        if (font_field_text(f.face) == field_text) return f.name;
    return field_text;
}

QString font_field_from_shown(const QString& shown) {
    const QString name = shown.trimmed();
    // An existing file or anything with a slash is kept as a path before names are tried. The
    // returned text is then the original, untrimmed.
    if (name.isEmpty() || QFileInfo::exists(name) || name.contains(QLatin1Char('/'))) return shown;
    for (const FontFamily& f : families_once())
        for (const QString& n : f.names)
            if (n.compare(name, Qt::CaseInsensitive) == 0) return font_field_text(f.face);
    return shown;
}

QString font_field_text(const FontLocation& face) {
    if (face.index == 0) return face.path;
    return QStringLiteral("%1#%2").arg(face.path).arg(face.index);
}

FontLocation font_field_location(const QString& text) {
    if (text.isEmpty() || QFileInfo(text).isFile()) return {text, 0};
    // The greedy first group splits at the last "#": "/f/a#1.ttc#2" gives "/f/a#1.ttc" and 2. Nine
    // digits at most keep the index within an int.
    static const QRegularExpression suffix(QStringLiteral("^(.+)#([0-9]{1,9})$"));
    const QRegularExpressionMatch m = suffix.match(text);
    // Without a file before the "#", the whole text is kept as the path.
    if (m.hasMatch() && QFileInfo(m.captured(1)).isFile()) return {m.captured(1), m.captured(2).toInt()};
    return {text, 0};
}

}  // namespace lt
