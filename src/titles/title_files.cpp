#include "titles/title_files.h"

#include "common/parse.h"
#include "titles/text_decoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace lt {

const QStringList& TXT_EXTS() {
    static const QStringList exts{QStringLiteral(".txt")};
    return exts;
}

QString file_name(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString path_extension(const QString& path) {
    const QString name = file_name(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden file's name, not an extension; a trailing dot has nothing after it.
    if (dot <= 0 || dot == name.size() - 1) return {};
    return name.mid(dot);
}

QString file_stem(const QString& path) {
    const QString name = file_name(path);
    return name.left(name.size() - path_extension(path).size());
}

bool has_title_ext(const QString& path) { return TXT_EXTS().contains(path_extension(path).toLower()); }

QString clean_path(const QString& path) {
    QString p = trim_ws(path);
    qsizetype b = 0, e = p.size();
    while (b < e && p[b] == QLatin1Char('"')) ++b;
    while (e > b && p[e - 1] == QLatin1Char('"')) --e;
    return p.mid(b, e - b);
}

QString parent_folder(const QString& path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    // "a//b.txt" lives in "a"; "/b.txt" in "/".
    qsizetype end = slash;
    while (end > 0 && path[end - 1] == QLatin1Char('/')) --end;
    return end == 0 ? path.left(slash + 1) : path.left(end);
}

QString literal_path(const QString& path) {
    return path.startsWith(QLatin1Char(':')) ? QStringLiteral("./") + path : path;
}

TitleRead read_title_file(const QString& path) {
    QByteArray bytes;
    bool read = false;
    bool longer = false;
    if (QFileInfo(literal_path(path)).isFile()) {
        QFile f(literal_path(path));
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.read(TITLE_READ_MAX_BYTES);
            read = true;
            longer = bytes.size() == TITLE_READ_MAX_BYTES && !f.atEnd();
        }
    }
    TitleRead r;
    const DecodedText decoded = decode_text(bytes, longer);
    if (const QString notice = encoding_notice(decoded.encoding); !notice.isEmpty()) r.notices << notice;
    // The byte-order mark that editors on Windows write is gone already; a second one stays.
    QStringView rest(decoded.text);

    QString counted[2];
    bool cut[2] = {false, false};
    int found = 0;
    while (found < 2 && !rest.isEmpty()) {
        // Lines end in LF, CR LF or a lone CR.
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'\n' && rest[end] != u'\r') ++end;
        QString line = trim_ws(rest.left(end).toString());
        qsizetype next = end;
        if (next < rest.size()) next += (rest[next] == u'\r' && next + 1 < rest.size() && rest[next + 1] == u'\n') ? 2 : 1;
        rest = rest.mid(next);
        if (line.isEmpty()) continue;
        if (line.size() > TITLE_LINE_MAX_CHARS) {
            qsizetype keep = TITLE_LINE_MAX_CHARS;
            if (line[keep - 1].isHighSurrogate()) --keep;  // never half a character
            line = trim_ws(line.left(keep));
            cut[found] = true;
        }
        counted[found++] = line;
    }
    if (found == 0) {
        r.titles = {file_stem(path), QString()};
        // An unfinished file would otherwise ship its file name as the title unnoticed.
        if (read) r.notices << QStringLiteral("标题文件为空，主标题使用文件名。");
        return r;
    }
    r.titles = {counted[0], counted[1]};
    r.main_cut = cut[0];
    r.sub_cut = cut[1];
    return r;
}

TitlePair read_title_txt(const QString& path) { return read_title_file(path).titles; }

QStringList list_title_files(const QString& folder) {
    namespace fs = std::filesystem;
    const fs::path dir(QFile::encodeName(folder).toStdString());
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) throw ListingError("cannot list " + folder.toStdString() + ": " + ec.message());

    std::vector<std::pair<std::vector<char32_t>, QString>> found;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) throw ListingError("cannot list " + folder.toStdString() + ": " + ec.message());
        const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().native()));
        if (!has_title_ext(name)) continue;
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;  // follows links: a link to a file counts, a dangling one not
        found.emplace_back(lower_codepoints(name), name);
    }
    if (ec) throw ListingError("cannot list " + folder.toStdString() + ": " + ec.message());

    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(static_cast<qsizetype>(found.size()));
    for (const auto& f : found) out << join_path(folder, f.second);
    return out;
}

QString resolved_key(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

}  // namespace lt
