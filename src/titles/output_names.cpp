#include "titles/output_names.h"

#include "titles/title_files.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

namespace lt {

QString copy_number(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

QString base_png_name_of_stem(const QString& stem, const QString& suffix) { return stem + suffix + QStringLiteral(".png"); }

QString copy_png_name_of_stem(const QString& stem, const QString& suffix, int i) {
    return QStringLiteral("%1%2_%3.png").arg(stem, suffix, copy_number(i));
}

QString base_png_name(const QString& title_file, const QString& suffix) {
    return base_png_name_of_stem(file_stem(title_file), suffix);
}

QString copy_png_name(const QString& title_file, const QString& suffix, int i) {
    return copy_png_name_of_stem(file_stem(title_file), suffix, i);
}

namespace {

// The copy number i when text is exactly how copy i is numbered, else 0.
int copy_index_of(QStringView text, int copies) {
    if (text.size() < 2 || text.size() > 3) return 0;
    bool ok = false;
    const int i = text.toInt(&ok);
    return ok && i >= 1 && i <= copies && copy_number(i) == text ? i : 0;
}

}  // namespace

std::vector<OutputClash> find_output_clashes(const std::vector<QString>& title_files, const QString& suffix, int copies) {
    std::vector<OutputSource> sources;
    sources.reserve(title_files.size());
    for (const QString& f : title_files) sources.push_back({resolved_key(f), file_stem(f), f});
    return find_output_clashes(sources, suffix, copies);
}

std::vector<OutputClash> find_output_clashes(const std::vector<OutputSource>& sources, const QString& suffix, int copies) {
    // Names are worked out per full stem ("{stem}{suffix}") rather than listed one by one, so
    // a long list with many copies costs no more than its titles. In copy mode every title
    // touches its un-numbered name (written, or removed as a leftover) and its copy names;
    // copy names of two titles meet only when their stems are equal, and a copy name meets
    // another title's un-numbered name when that title's stem is this stem plus "_{index}".
    QHash<QString, QStringList> by_stem;  // full stem -> distinct title files, in list order
    std::vector<QString> stems;           // full stems in order of their first title
    QSet<QString> seen_files;
    for (const OutputSource& source : sources) {
        if (seen_files.contains(source.key)) continue;
        seen_files.insert(source.key);
        const QString stem = source.stem + suffix;
        auto it = by_stem.find(stem);
        if (it == by_stem.end()) {
            stems.push_back(stem);
            it = by_stem.insert(stem, {});
        }
        it->append(source.label);
    }

    // Ordered by the list position of the name's first title.
    std::map<std::tuple<qsizetype, int, qsizetype>, OutputClash> found;
    QHash<QString, qsizetype> first_position;
    for (qsizetype i = 0; i < qsizetype(stems.size()); ++i) first_position.insert(stems[size_t(i)], i);

    for (qsizetype pos = 0; pos < qsizetype(stems.size()); ++pos) {
        const QString& stem = stems[size_t(pos)];
        const QStringList& files = by_stem[stem];
        if (files.size() > 1) {
            int order = 0;
            found[{pos, order++, pos}] = {stem + QStringLiteral(".png"), files};
            for (int i = 1; i <= copies; ++i)
                found[{pos, order++, pos}] = {QStringLiteral("%1_%2.png").arg(stem, copy_number(i)), files};
        }
        if (copies == 0) continue;
        // This stem's un-numbered name as a copy name of a shorter stem.
        const qsizetype us = stem.lastIndexOf(QLatin1Char('_'));
        if (us <= 0) continue;
        const int index = copy_index_of(QStringView(stem).mid(us + 1), copies);
        if (index == 0) continue;
        const QString owner = stem.left(us);
        const auto owner_files = by_stem.constFind(owner);
        if (owner_files == by_stem.cend()) continue;
        const qsizetype owner_pos = first_position.value(owner);
        QStringList all = *owner_files;
        all += files;
        found[{std::min(owner_pos, pos), copies + 1 + index, pos}] = {stem + QStringLiteral(".png"), all};
    }

    std::vector<OutputClash> out;
    out.reserve(found.size());
    for (auto& [order, clash] : found) out.push_back(std::move(clash));
    return out;
}

QString output_clash_text(const std::vector<OutputClash>& clashes) {
    constexpr std::size_t kShown = 10;
    QStringList lines;
    lines << QStringLiteral("以下 PNG 会被多个标题写出，已停止生成（没有写出任何文件）：");
    for (std::size_t i = 0; i < clashes.size() && i < kShown; ++i)
        lines << QStringLiteral("%1 ← %2").arg(clashes[i].png_name, clashes[i].title_files.join(QStringLiteral("、")));
    if (clashes.size() > kShown) lines << QStringLiteral("……");
    lines << QStringLiteral("请改名或移除其中的标题后再生成。");
    return lines.join(QLatin1Char('\n'));
}

std::vector<OverlongName> find_overlong_names(const std::vector<OutputSource>& sources, const QString& suffix, int copies) {
    std::vector<OverlongName> out;
    for (const OutputSource& source : sources) {
        // The last copy's number is the longest the title writes.
        const QString name = copies > 0 ? copy_png_name_of_stem(source.stem, suffix, copies) : base_png_name_of_stem(source.stem, suffix);
        const qsizetype bytes = QFile::encodeName(name).size();
        if (bytes > PNG_NAME_MAX_BYTES) out.push_back({source.label, name, bytes});
    }
    return out;
}

QString overlong_names_text(const std::vector<OverlongName>& names) {
    constexpr std::size_t kShown = 10;
    QStringList lines;
    lines << QStringLiteral("以下标题的 PNG 文件名超过 %1 字节，已停止生成（没有写出任何文件）：").arg(PNG_NAME_MAX_BYTES);
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        lines << QStringLiteral("%1：%2（%3 字节）").arg(names[i].label, names[i].png_name).arg(names[i].bytes);
    if (names.size() > kShown) lines << QStringLiteral("……");
    lines << QStringLiteral("请缩短文件名或后缀后再生成。");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lt
