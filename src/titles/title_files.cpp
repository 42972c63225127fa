#include "titles/title_files.h"

#include "common/io_errors.h"
#include "common/parse.h"
#include "titles/text_decoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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
    QString unreadable;
    bool longer = false;
    const QFileInfo info(literal_path(path));
    if (info.isFile()) {
        QFile f(literal_path(path));
        if (f.open(QIODevice::ReadOnly)) {
            errno = 0;
            bytes = f.read(TITLE_READ_MAX_BYTES);
            if (f.error() != QFileDevice::NoError) unreadable = io_error_reason(errno);
            else longer = bytes.size() == TITLE_READ_MAX_BYTES && !f.atEnd();
        } else {
            // QFile keeps the reason in English only; the system's errno says it in ours.
            errno = 0;
            const int fd = ::open(QFile::encodeName(literal_path(path)).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            unreadable = io_error_reason(fd >= 0 ? 0 : errno);
        }
    } else if (info.exists()) {
        unreadable = QStringLiteral("不是普通文件");
    } else {
        unreadable = io_error_reason(ENOENT);  // listed, then removed or renamed
    }
    const bool read = unreadable.isEmpty();
    TitleRead r;
    r.unreadable = unreadable;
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

QString name_with_escapes(const QByteArray& name) {
    QString out;
    const auto* s = reinterpret_cast<const unsigned char*>(name.constData());
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (i < n) {
        // The longest valid UTF-8 sequence at i, by the strict decoder above.
        qsizetype len = s[i] < 0x80 ? 1 : s[i] >= 0xF0 ? 4 : s[i] >= 0xE0 ? 3 : 2;
        if (i + len <= n) {
            const QByteArray piece = name.mid(i, len);
            const QString decoded = decode_utf8_dropping_invalid(piece);
            if (!decoded.isEmpty() && decoded.toUtf8() == piece) {
                out += decoded;
                i += len;
                continue;
            }
        }
        out += QStringLiteral("\\x%1").arg(s[i], 2, 16, QLatin1Char('0'));
        ++i;
    }
    return out;
}

QString unusable_name_line(const QString& escaped_name) {
    return QStringLiteral("[跳过] 文件名不是有效的 UTF-8：%1").arg(escaped_name);
}

QStringList list_title_files(const QString& folder, QStringList* unusable) {
    namespace fs = std::filesystem;
    const fs::path dir(QFile::encodeName(folder).toStdString());
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) throw ListingError("cannot list " + folder.toStdString() + ": " + ec.message());

    std::vector<std::pair<QByteArray, QString>> found;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) throw ListingError("cannot list " + folder.toStdString() + ": " + ec.message());
        const QByteArray raw = QByteArray::fromStdString(it->path().filename().native());
        const QString name = QFile::decodeName(raw);
        if (!has_title_ext(name)) continue;
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;  // follows links: a link to a file counts, a dangling one not
        // A name the text cannot carry back to its bytes would open another file (two names
        // that differ only in broken bytes decode alike) or none at all.
        if (QFile::encodeName(name) != raw) {
            if (unusable) *unusable << name_with_escapes(raw);
            continue;
        }
        found.emplace_back(name_sort_key(name), name);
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
