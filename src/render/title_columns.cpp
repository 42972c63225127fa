#include "render/title_columns.h"

#include "common/parse.h"

#include <QTextBoundaryFinder>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lt {

namespace {

// The title's characters without white space, and before which of them a column may start
// (breaks[k] for chars[k]; breaks[0] is always false).
struct Pieces {
    QStringList chars;
    std::vector<bool> breaks;
};

// Word boundaries of the text as UTF-16 offsets (ICU's word iterator; Chinese and Japanese by
// its dictionary). None when ICU cannot make the iterator: the spaces still break.
std::vector<bool> word_boundaries(const QString& text) {
    std::vector<bool> at(static_cast<std::size_t>(text.size()) + 1, false);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getChinese(), status));
    if (U_FAILURE(status) || !words) return at;
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    words->setText(u);
    for (int32_t b = words->first(); b != icu::BreakIterator::DONE; b = words->next())
        if (b >= 0 && b <= text.size()) at[static_cast<std::size_t>(b)] = true;
    return at;
}

// White space goes first, as when the title is stood upright, so the characters here are the
// ones drawn; a place where space was removed, or (with words) a word boundary, may break.
Pieces pieces_of(const QString& title, bool words) {
    const std::vector<bool> boundary = words ? word_boundaries(title) : std::vector<bool>{};
    QString kept;
    std::vector<qsizetype> origin;        // offset in the title of each UTF-16 unit kept
    std::vector<bool> after_space;        // whether white space was removed right before it
    bool space = false;
    qsizetype at = 0;
    for (char32_t c : title.toStdU32String()) {
        const qsizetype units = c > 0xFFFF ? 2 : 1;
        if (is_ws(c)) {
            space = true;
        } else {
            for (qsizetype i = 0; i < units; ++i) {
                origin.push_back(at + i);
                after_space.push_back(space && i == 0);
            }
            kept += QString::fromUcs4(&c, 1);
            space = false;
        }
        at += units;
    }
    Pieces p;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, kept);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end != -1; end = clusters.toNextBoundary()) {
        const auto s = static_cast<std::size_t>(start);
        const bool may = !p.chars.isEmpty() &&
                         (after_space[s] || (words && boundary[static_cast<std::size_t>(origin[s])]));
        p.chars << kept.mid(start, end - start);
        p.breaks.push_back(may);
        start = end;
    }
    return p;
}

bool is_closing(const QString& ch) {
    static const QString marks = QStringLiteral("、。，．！？；：…‥,.!?;:");
    const char32_t c = ch.toStdU32String().front();
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Punctuation_Close || cat == QChar::Punctuation_FinalQuote ||
           (c <= 0xFFFF && marks.contains(QChar(static_cast<char16_t>(c))));
}

bool is_opening(const QString& ch) {
    const QChar::Category cat = QChar::category(ch.toStdU32String().front());
    return cat == QChar::Punctuation_Open || cat == QChar::Punctuation_InitialQuote;
}

// The places a column may start, each moved past closing marks that would start it and before
// opening marks that would end the column before it; in order, without repeats, inside the title.
std::vector<int> break_points(const Pieces& p) {
    const int n = static_cast<int>(p.chars.size());
    std::vector<int> out;
    for (int k = 1; k < n; ++k) {
        if (!p.breaks[static_cast<std::size_t>(k)]) continue;
        int b = k;
        while (b < n && is_closing(p.chars[b])) ++b;
        while (b > 0 && is_opening(p.chars[b - 1])) --b;
        if (b > 0 && b < n) out.push_back(b);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QStringList split_at(const QStringList& chars, const std::vector<int>& cuts) {
    QStringList out;
    int from = 0;
    for (int cut : cuts) {
        out << chars.mid(from, cut - from).join(QString());
        from = cut;
    }
    const QString last = chars.mid(from).join(QString());
    if (!last.isEmpty() || out.isEmpty()) out << last;
    return out;
}

// How good a split is: the column lengths, and how many columns end in a word of one character
// (a lone 再 or 已 leans on the words after it, so a column ending in one reads badly).
struct Split {
    std::vector<int> lengths;
    int lone_ends = 0;
};

Split split_of(const Pieces& p, const std::vector<int>& cuts) {
    Split s;
    int from = 0;
    for (int cut : cuts) {
        s.lengths.push_back(cut - from);
        const auto c = static_cast<std::size_t>(cut);
        if (p.breaks[c] && (cut == 1 || p.breaks[c - 1]) && !is_closing(p.chars[cut - 1])) ++s.lone_ends;
        from = cut;
    }
    s.lengths.push_back(static_cast<int>(p.chars.size()) - from);
    return s;
}

// Whether split a is better than b: a shorter longest column, then a smaller sum of squares (more
// even), then fewer columns ending in a lone character, then longer columns first.
bool better(const Split& a, const Split& b) {
    const int ma = *std::max_element(a.lengths.begin(), a.lengths.end());
    const int mb = *std::max_element(b.lengths.begin(), b.lengths.end());
    if (ma != mb) return ma < mb;
    long long sa = 0, sb = 0;
    for (int v : a.lengths) sa += static_cast<long long>(v) * v;
    for (int v : b.lengths) sb += static_cast<long long>(v) * v;
    if (sa != sb) return sa < sb;
    if (a.lone_ends != b.lone_ends) return a.lone_ends < b.lone_ends;
    return std::lexicographical_compare(b.lengths.begin(), b.lengths.end(), a.lengths.begin(), a.lengths.end());
}

}  // namespace

QStringList columns_at_spaces(const QString& title) {
    const Pieces p = pieces_of(title, false);
    return split_at(p.chars, break_points(p));
}

QStringList columns_evenly(const QString& title, int count) {
    const Pieces p = pieces_of(title, true);
    const int n = static_cast<int>(p.chars.size());
    const std::vector<int> points = break_points(p);
    const int cuts = std::min({std::max(count, 1), MAX_AUTO_COLUMNS, static_cast<int>(points.size()) + 1}) - 1;
    std::vector<int> best;
    Split best_split{{n}, 0};
    auto consider = [&](const std::vector<int>& cand) {
        const Split s = split_of(p, cand);
        if (best.size() != cand.size() || better(s, best_split)) best = cand, best_split = s;
    };
    const std::size_t m = points.size();
    if (cuts == 1)
        for (std::size_t i = 0; i < m; ++i) consider({points[i]});
    if (cuts == 2)
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t j = i + 1; j < m; ++j) consider({points[i], points[j]});
    return split_at(p.chars, best);
}

}  // namespace lt
