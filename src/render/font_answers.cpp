#include "render/font_answers.h"

#include "common/io_errors.h"
#include "program_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <string_view>

namespace lt {

namespace {

// The kept file's first line; its number is raised when what is kept changes shape, so an older
// file is never read as this one.
constexpr const char* kHead = "title-sticker installed fonts\t2";
// The kept file is about ten kilobytes; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = qint64{4} << 20;
// A file or folder changed this recently may change again within the same tick of its clock.
constexpr std::time_t kSettledSeconds = 2;

// What fontconfig reads from the environment: where its configuration is, and the home and XDG
// folders its configuration names.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_DATA_DIRS"};

// The lines that open a kept file: what it is, the versions it was read by and the environment
// fontconfig read, one line a variable ("env", its name, and its value when it is set).
std::string kept_head() {
    std::string out = std::string(kHead) + "\nprogram\t" LT_VERSION "\nfontconfig\t" + std::to_string(FcGetVersion()) + "\n";
    for (const char* name : kEnvironment) {
        out += "env\t";
        out += name;
        if (const char* value = std::getenv(name)) (out += '\t') += value;
        out += '\n';
    }
    return out;
}

// A path's state as one text: its times of change (contents and entry), size, inode and device;
// "missing" for nothing there, so that something appearing later is seen too.
struct PathState {
    std::string text;
    // When its contents last changed, 0 for nothing there. Only this time can be too recent: a
    // later change always moves it, unless it is already the present tick of the clock.
    std::time_t modified = 0;
};

PathState state_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {errno == ENOENT || errno == ENOTDIR ? "missing" : "error " + std::to_string(errno), 0};
    std::string text = "m" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " c" +
                       std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + " s" +
                       std::to_string(st.st_size) + " i" + std::to_string(st.st_ino) + " d" + std::to_string(st.st_dev);
    return {std::move(text), st.st_mtim.tv_sec};
}

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// Everything the answer came from: each configuration file fontconfig read, the folder holding
// it (a file added beside it, such as local.conf, changes the folder), each configuration
// folder, each font folder (fontconfig lists those that do not exist too), and the user's own
// configuration files, which a default configuration reads only when they exist.
std::set<std::string> sources_of(FcConfig* config) {
    std::set<std::string> out;
    auto add_all = [&](FcStrList* list, bool with_folder) {
        if (!list) return;
        while (FcChar8* s = FcStrListNext(list)) {
            std::string path(reinterpret_cast<const char*>(s));
            if (with_folder) {
                if (const auto slash = path.find_last_of('/'); slash != std::string::npos && slash > 0)
                    out.insert(path.substr(0, slash));
            }
            out.insert(std::move(path));
        }
        FcStrListDone(list);
    };
    add_all(FcConfigGetConfigFiles(config), true);
    add_all(FcConfigGetConfigDirs(config), false);
    add_all(FcConfigGetFontDirs(config), false);
    const std::string home = env_or("HOME", "");
    if (!home.empty()) {
        const std::string user_config = env_or("XDG_CONFIG_HOME", home + "/.config");
        for (const std::string& p : {user_config, user_config + "/fontconfig", user_config + "/fontconfig/fonts.conf",
                                     user_config + "/fontconfig/conf.d", home + "/.fonts.conf", home + "/.fonts.conf.d"})
            out.insert(p);
    }
    return out;
}

bool is_utf8(std::string_view s) {
    const QByteArray raw(s.data(), static_cast<qsizetype>(s.size()));
    return QString::fromUtf8(raw).toUtf8() == raw;
}

// A text that can stand as the last field of a line: not empty, in UTF-8, without a tab or a
// line break.
bool fits_a_line(std::string_view s) {
    return !s.empty() && s.find_first_of("\t\n") == std::string_view::npos && is_utf8(s);
}

// The whole of a regular file of at most kMaxFileBytes. Read with the system's calls, not a
// QFile: this runs on a thread started before the application object, and Qt takes the first
// thread that makes one of its objects for its main thread.
std::optional<QByteArray> small_file_bytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes) {
        QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
        qsizetype have = 0;
        ssize_t got = 0;
        do {
            got = ::read(fd, bytes.data() + have, static_cast<std::size_t>(bytes.size() - have));
            if (got > 0) have += got;
        } while ((got > 0 && have < bytes.size()) || (got < 0 && errno == EINTR));
        // Whole, and not grown meanwhile.
        if (got == 0) out = bytes.left(have);
    }
    ::close(fd);
    return out;
}

}  // namespace

QString font_answers_file() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) return {};
        cache = home + QStringLiteral("/.cache");
    }
    return cache + QStringLiteral("/title-sticker/installed-fonts");
}

std::optional<std::vector<FontLocation>> kept_cjk_fonts(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    const std::optional<QByteArray> bytes = small_file_bytes(file);
    if (!bytes) return std::nullopt;
    return read_kept_cjk_fonts(*bytes, [](const std::string& path, const std::string& state) { return state_of(path).text == state; });
}

std::optional<std::vector<FontLocation>> read_kept_cjk_fonts(
    const QByteArray& bytes, const std::function<bool(const std::string& path, const std::string& state)>& unchanged) {
    // The head, then "source", state and path for each source, then "face", index and path for
    // each face in order, then "end": fields apart by tabs, every line ended by a line break.
    const std::string head = kept_head();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!text.starts_with(head)) return std::nullopt;
    std::string_view rest = text.substr(head.size());
    std::vector<FontLocation> fonts;
    bool any_source = false;
    while (!rest.empty()) {
        const std::size_t end_of_line = rest.find('\n');
        if (end_of_line == std::string_view::npos) return std::nullopt;
        const std::string_view line = rest.substr(0, end_of_line);
        rest.remove_prefix(end_of_line + 1);
        if (line == "end") return any_source && rest.empty() ? std::optional(std::move(fonts)) : std::nullopt;
        const std::size_t tab = line.find('\t');
        const std::size_t second = tab == std::string_view::npos ? tab : line.find('\t', tab + 1);
        if (second == std::string_view::npos) return std::nullopt;
        const std::string_view kind = line.substr(0, tab), middle = line.substr(tab + 1, second - tab - 1),
                               path = line.substr(second + 1);
        if (!fits_a_line(path)) return std::nullopt;
        if (kind == "source" && fonts.empty()) {
            if (!unchanged(std::string(path), std::string(middle))) return std::nullopt;
            any_source = true;
        } else if (kind == "face" && any_source) {
            int index = -1;
            const auto [at, error] = std::from_chars(middle.data(), middle.data() + middle.size(), index);
            if (error != std::errc() || at != middle.data() + middle.size() || index < 0 || index > 0xFFFF)
                return std::nullopt;
            fonts.push_back({QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())), index});
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;  // no "end": cut short
}

void keep_cjk_fonts(const QString& file, FcConfig* config, const std::vector<FontLocation>& fonts) {
    if (file.isEmpty() || !config) return;
    std::string text = kept_head();
    // A value that would break its line is not kept: the file could not be read back as written.
    if (std::count(text.begin(), text.end(), '\n') != 3 + static_cast<std::ptrdiff_t>(std::size(kEnvironment))) return;
    const std::time_t settled_before = std::time(nullptr) - kSettledSeconds;
    for (const std::string& path : sources_of(config)) {
        const PathState state = state_of(path);
        if (state.modified > settled_before || !fits_a_line(path)) return;
        text += "source\t" + state.text + "\t" + path + "\n";
    }
    for (const FontLocation& where : fonts) {
        const std::string path = where.path.toStdString();
        if (!fits_a_line(path)) return;
        text += "face\t" + std::to_string(where.index) + "\t" + path + "\n";
    }
    text += "end\n";
    const QString folder = QFileInfo(file).path();
    if (!QDir().mkpath(folder)) return;
    replace_file_via(file, QStringLiteral("%1.%2.part").arg(file).arg(::getpid()),
                     QByteArray(text.data(), static_cast<qsizetype>(text.size())), false);
}

}  // namespace lt
