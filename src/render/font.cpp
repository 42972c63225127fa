#include "render/font.h"

#include "common/paths.h"

#include "render/font_face.h"
#include "render/font_families.h"
#include "render/font_fallback.h"
#include "render/render_error.h"

#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace lt {

int Font::pixel_size() const { return face_->pixel_size(); }
const FontLocation& Font::location() const { return face_->location(); }

namespace {

int fc_int(FcPattern* p, const char* object) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : 0;
}

std::optional<FontLocation> query_cjk_font() {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts) return std::nullopt;

    using Rank = std::tuple<int, int, int, QString>;
    std::optional<Rank> best;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const QString file = fc_string(font, FC_FILE);
        if (file.isEmpty()) continue;
        const QString families = fc_family_names(font);
        const Rank rank{cjk_style_rank(families), names_simplified_chinese(families) ? 0 : 1, fc_int(font, FC_INDEX), file};
        if (!best || rank < *best) best = rank;
    }
    FcFontSetDestroy(fonts);
    if (!best) return std::nullopt;
    return FontLocation{std::get<3>(*best), std::get<2>(*best)};
}

// What identifies a file's version for reuse: modification time and size.
struct FileStamp {
    std::filesystem::file_time_type mtime{};
    std::uintmax_t size = 0;
    bool ok = false;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp file_stamp(const QString& path) {
    const std::filesystem::path p(QFile::encodeName(path).toStdString());
    std::error_code ec1, ec2;
    FileStamp s;
    s.mtime = std::filesystem::last_write_time(p, ec1);
    s.size = std::filesystem::is_regular_file(p, ec2) ? std::filesystem::file_size(p, ec2) : 0;
    s.ok = !ec1 && !ec2;
    return s;
}

// Faces by (file, face index, size), and the open files they share, reused while the file's
// time and size stay the same. A file stays open while any size of it is cached or in use.
class FaceCache {
public:
    // Room for the sizes a fitted title tries, beside the usual main, small, seal and subtitle
    // faces and the faces that stand in for missing characters.
    static constexpr std::size_t MAX_FACES = 24;

    Font get(const FontLocation& where, int size) {
        const FileStamp stamp = file_stamp(where.path);
        const QString file_key = QStringLiteral("%1\n%2").arg(where.path).arg(where.index);
        const QString face_key = QStringLiteral("%1\n%2").arg(file_key).arg(size);
        std::lock_guard lock(mutex_);
        ++tick_;
        if (auto it = faces_.find(face_key); it != faces_.end()) {
            if (stamp.ok && it->second.stamp == stamp) {
                it->second.last_used = tick_;
                return Font(it->second.face);
            }
            faces_.erase(it);
        }
        std::shared_ptr<const FontFile> file;
        if (auto it = files_.find(file_key); it != files_.end()) {
            if (stamp.ok && it->second.stamp == stamp) file = it->second.file.lock();
            if (!file) files_.erase(it);
        }
        if (!file) {
            file = std::make_shared<const FontFile>(where);  // throws for a file that is no font
            if (stamp.ok) files_.emplace(file_key, FileEntry{file, stamp});
        }
        auto face = std::make_shared<const FontFace>(file, size);
        if (faces_.size() >= MAX_FACES) {
            auto oldest = std::min_element(faces_.begin(), faces_.end(), [](const auto& a, const auto& b) {
                return a.second.last_used < b.second.last_used;
            });
            faces_.erase(oldest);
        }
        if (stamp.ok) faces_.emplace(face_key, FaceEntry{face, stamp, tick_});
        std::erase_if(files_, [](const auto& f) { return f.second.file.expired(); });
        return Font(face);
    }

    void clear() {
        std::lock_guard lock(mutex_);
        faces_.clear();
        files_.clear();
    }

private:
    struct FaceEntry {
        std::shared_ptr<const FontFace> face;
        FileStamp stamp;
        std::uint64_t last_used = 0;
    };
    struct FileEntry {
        std::weak_ptr<const FontFile> file;
        FileStamp stamp;
    };
    std::mutex mutex_;
    std::unordered_map<QString, FaceEntry> faces_;
    std::unordered_map<QString, FileEntry> files_;
    std::uint64_t tick_ = 0;
};

FaceCache& face_cache() {
    static FaceCache cache;
    return cache;
}

}  // namespace

std::optional<QString> non_regular_kind(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return QStringLiteral("文件夹");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("命名管道");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("设备");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("套接字");
    return QStringLiteral("特殊文件");
}

std::optional<QString> try_windows_font(const QStringList& names) {
    const QString windir = qEnvironmentVariableIsSet("WINDIR") ? qEnvironmentVariable("WINDIR")
                                                               : QStringLiteral("C:\\Windows");
    const QString folder = join_path(windir, QStringLiteral("Fonts"));
    for (const QString& name : names) {
        const QString path = join_path(folder, name);
        if (QFileInfo::exists(path)) return path;
    }
    return std::nullopt;
}

std::optional<FontLocation> find_system_cjk_font() {
    static std::once_flag once;
    static std::optional<FontLocation> found;
    std::call_once(once, [] { found = query_cjk_font(); });
    return found;
}

std::jthread find_system_cjk_font_early() {
    return std::jthread([] { find_system_cjk_font(); });
}

std::optional<FontLocation> find_default_font() {
    static std::once_flag once;
    static std::optional<FontLocation> found;
    std::call_once(once, [] {
        if (!FcInit()) return;
        FcPattern* pattern = FcPatternCreate();
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return;
        const QString file = fc_string(match, FC_FILE);
        if (!file.isEmpty()) found = FontLocation{file, fc_int(match, FC_INDEX)};
        FcPatternDestroy(match);
    });
    return found;
}

Font open_font(const FontLocation& where, int size) { return face_cache().get(where, size); }

Font load_font_with(const QString& font_path, int size,
                    const std::function<std::optional<FontLocation>()>& system_cjk_font) {
    if (!font_path.isEmpty() && QFileInfo::exists(font_path)) return open_font({font_path, 0}, size);
    // A face of a collection chosen by name: the file's path with "#" and the face index.
    if (const FontLocation face = font_field_location(font_path); face.index != 0) return open_font(face, size);
    static const QStringList windows_names = {QStringLiteral("STKAITI.TTF"), QStringLiteral("SIMKAI.TTF"),
                                              QStringLiteral("SIMHEI.TTF"), QStringLiteral("SIMSUN.TTC")};
    if (const auto path = try_windows_font(windows_names)) return open_font({*path, 0}, size);
    if (const auto where = system_cjk_font ? system_cjk_font() : std::nullopt) return open_font(*where, size);
    if (const auto where = find_default_font()) return open_font(*where, DEFAULT_FONT_SIZE);
    throw RenderError("没有可用的字体");
}

Font load_font(const QString& font_path, int size) { return load_font_with(font_path, size, find_system_cjk_font); }

void clear_font_caches() { face_cache().clear(); }

}  // namespace lt
