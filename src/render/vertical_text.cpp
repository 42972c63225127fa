#include "render/vertical_text.h"

#include "common/parse.h"

#include <QTextBoundaryFinder>

#include <utility>

namespace lt {

QString to_vertical(const QString& s) {
    // White space goes first, so a mark after a removed space joins the character before it.
    QString kept;
    for (char32_t c : s.toStdU32String())
        if (!is_ws(c)) kept += QString::fromUcs4(&c, 1);
    return grapheme_clusters(kept).join(QLatin1Char('\n'));
}

QStringList grapheme_clusters(const QString& s) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        out << s.mid(start, end - start);
        start = end;
    }
    return out;
}

char32_t vertical_presentation_form(char32_t c) {
    // Each form with the characters it stands for: the one Unicode names as its horizontal
    // counterpart and, for ASCII ones, the full-width form that Chinese text uses.
    static constexpr std::pair<char32_t, char32_t> forms[] = {
        {0xFF0C, 0xFE10}, {0x002C, 0xFE10}, {0x3001, 0xFE11}, {0x3002, 0xFE12}, {0xFF1A, 0xFE13},
        {0x003A, 0xFE13}, {0xFF1B, 0xFE14}, {0x003B, 0xFE14}, {0xFF01, 0xFE15}, {0x0021, 0xFE15},
        {0xFF1F, 0xFE16}, {0x003F, 0xFE16}, {0x3016, 0xFE17}, {0x3017, 0xFE18}, {0x2026, 0xFE19},
        {0x2025, 0xFE30}, {0x2014, 0xFE31}, {0x2013, 0xFE32}, {0x005F, 0xFE33}, {0xFF3F, 0xFE33},
        {0x0028, 0xFE35}, {0xFF08, 0xFE35}, {0x0029, 0xFE36}, {0xFF09, 0xFE36}, {0x007B, 0xFE37},
        {0xFF5B, 0xFE37}, {0x007D, 0xFE38}, {0xFF5D, 0xFE38}, {0x3014, 0xFE39}, {0x3015, 0xFE3A},
        {0x3010, 0xFE3B}, {0x3011, 0xFE3C}, {0x300A, 0xFE3D}, {0x300B, 0xFE3E}, {0x3008, 0xFE3F},
        {0x3009, 0xFE40}, {0x300C, 0xFE41}, {0x300D, 0xFE42}, {0x300E, 0xFE43}, {0x300F, 0xFE44},
        {0x005B, 0xFE47}, {0xFF3B, 0xFE47}, {0x005D, 0xFE48}, {0xFF3D, 0xFE48},
    };
    for (const auto& [from, to] : forms)
        if (from == c) return to;
    return 0;
}

}  // namespace lt
