#include "render/font_answers.h"

#include "common/io_errors.h"
#include "program_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

namespace lt {

namespace {

using nlohmann::json;

// Raised when what is kept changes shape, so an older file is never read as this one.
constexpr int kFormat = 1;
// The kept file is a few dozen kilobytes; anything far larger is not ours.
constexpr qint64 kMaxFileBytes = qint64{4} << 20;
// A file or folder changed this recently may change again within the same tick of its clock.
constexpr std::time_t kSettledSeconds = 2;

// What fontconfig reads from the environment: where its configuration is, and the home and XDG
// folders its configuration names.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME",
                                        "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_DATA_DIRS"};

json environment_now() {
    json out = json::object();
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        out[name] = value ? json(std::string(value)) : json(nullptr);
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

bool is_utf8(const std::string& s) {
    const QByteArray raw(s.data(), static_cast<qsizetype>(s.size()));
    return QString::fromUtf8(raw).toUtf8() == raw;
}

std::optional<std::vector<FontLocation>> fonts_from(const json& list) {
    if (!list.is_array()) return std::nullopt;
    std::vector<FontLocation> out;
    for (const json& item : list) {
        if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_number_integer())
            return std::nullopt;
        const auto index = item[1].get<std::int64_t>();
        if (index < 0 || index > 0xFFFF) return std::nullopt;
        out.push_back({QString::fromStdString(item[0].get<std::string>()), static_cast<int>(index)});
    }
    return out;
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
    return cache + QStringLiteral("/title-sticker/installed-fonts.json");
}

std::optional<std::vector<FontLocation>> kept_cjk_fonts(const QString& file) {
    if (file.isEmpty()) return std::nullopt;
    const std::optional<QByteArray> bytes = small_file_bytes(file);
    if (!bytes) return std::nullopt;
    return read_kept_cjk_fonts(*bytes, [](const std::string& path, const std::string& state) { return state_of(path).text == state; });
}

std::optional<std::vector<FontLocation>> read_kept_cjk_fonts(
    const QByteArray& bytes, const std::function<bool(const std::string& path, const std::string& state)>& unchanged) {
    const json kept = json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!kept.is_object()) return std::nullopt;
    const auto field = [&](const char* name) -> const json& {
        static const json none;
        const auto it = kept.find(name);
        return it == kept.end() ? none : *it;
    };
    if (field("format") != json(kFormat) || field("program") != json(LT_VERSION) ||
        field("fontconfig") != json(FcGetVersion()) || field("environment") != environment_now())
        return std::nullopt;
    const json& sources = field("sources");
    if (!sources.is_object() || sources.empty()) return std::nullopt;
    for (const auto& [path, state] : sources.items())
        if (!state.is_string() || !unchanged(path, state.get_ref<const std::string&>())) return std::nullopt;
    return fonts_from(field("cjk"));
}

void keep_cjk_fonts(const QString& file, FcConfig* config, const std::vector<FontLocation>& fonts) {
    if (file.isEmpty() || !config) return;
    const std::time_t settled_before = std::time(nullptr) - kSettledSeconds;
    json sources = json::object();
    for (const std::string& path : sources_of(config)) {
        const PathState state = state_of(path);
        if (state.modified > settled_before || !is_utf8(path)) return;
        sources[path] = state.text;
    }
    json cjk = json::array();
    for (const FontLocation& where : fonts) cjk.push_back(json::array({where.path.toStdString(), where.index}));
    const json kept = {{"format", kFormat},           {"program", LT_VERSION},  {"fontconfig", FcGetVersion()},
                       {"environment", environment_now()}, {"sources", sources}, {"cjk", cjk}};
    const QString folder = QFileInfo(file).path();
    if (!QDir().mkpath(folder)) return;
    const std::string text = kept.dump();
    replace_file_via(file, QStringLiteral("%1.%2.part").arg(file).arg(::getpid()),
                     QByteArray(text.data(), static_cast<qsizetype>(text.size())), false);
}

}  // namespace lt
