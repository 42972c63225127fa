#include "render/font.h"

#include "common/paths.h"

#include "render/font_answers.h"
#include "render/font_face.h"
#include "render/font_families.h"
#include "render/font_fallback.h"
#include "render/render_error.h"

#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <unordered_set>

namespace lt {

int Font::pixel_size() const { return face_->pixel_size(); }
const FontLocation& Font::location() const { return face_->location(); }

namespace {

int fc_int(FcPattern* p, const char* object) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : 0;
}

std::vector<FontLocation> query_cjk_fonts() {
    if (!FcInit()) return {};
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
    if (!fonts) return {};

    using Rank = std::tuple<int, int, int, QString>;
    std::vector<Rank> ranked;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        const QString file = fc_string(font, FC_FILE);
        if (file.isEmpty()) continue;
        const QString families = fc_family_names(font);
        ranked.emplace_back(cjk_style_rank(families), names_simplified_chinese(families) ? 0 : 1, fc_int(font, FC_INDEX), file);
    }
    FcFontSetDestroy(fonts);
    std::sort(ranked.begin(), ranked.end());
    std::vector<FontLocation> out;
    for (const Rank& r : ranked) {
        FontLocation where{std::get<3>(r), std::get<2>(r)};
        if (std::find(out.begin(), out.end(), where) == out.end()) out.push_back(std::move(where));
    }
    return out;
}

// The answer kept from an earlier run while nothing fontconfig reads has changed; else
// fontconfig's, kept for the next run.
std::vector<FontLocation> kept_or_queried_cjk_fonts() {
    const QString answers = font_answers_file();
    if (auto kept = kept_cjk_fonts(answers)) return std::move(*kept);
    std::vector<FontLocation> fonts = query_cjk_fonts();
    if (!fonts.empty()) keep_cjk_fonts(answers, FcConfigGetCurrent(), fonts);
    return fonts;
}

// Installed faces that failed to load, told once each.
struct SkippedFonts {
    std::mutex mutex;
    QStringList told_paths;
    QStringList pending;
};

SkippedFonts& skipped_fonts() {
    static SkippedFonts s;
    return s;
}

void note_font_kept(const QString& path) {
    SkippedFonts& s = skipped_fonts();
    std::lock_guard lock(s.mutex);
    s.pending << QStringLiteral("字体文件已改变且无法读取：%1，继续使用之前读取的字体。").arg(path);
}

// What identifies a file's version for reuse: modification time and size, from one stat, so that
// a file changing meanwhile is not seen half before and half after.
struct FileStamp {
    std::int64_t mtime_s = 0;
    std::int64_t mtime_ns = 0;
    std::int64_t size = 0;
    bool ok = false;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp file_stamp(const QString& path) {
    struct stat st {};
    FileStamp s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.mtime_s = st.st_mtim.tv_sec;
    s.mtime_ns = st.st_mtim.tv_nsec;
    s.size = S_ISREG(st.st_mode) ? st.st_size : 0;
    s.ok = true;
    return s;
}

// Faces by (file, face index, size), and the open files they share, reused while the file's
// time and size stay the same. A file stays open while any size of it is cached or in use.
class FaceCache {
public:
    // Room for the sizes a fitted title tries, beside the usual main, small, seal and subtitle
    // faces and the faces that stand in for missing characters.
    static constexpr std::size_t MAX_FACES = 24;

    Font get(const FontLocation& where, int size, ChangedFont changed) {
        const FileStamp stamp = file_stamp(where.path);
        const QString file_key = QStringLiteral("%1\n%2").arg(where.path).arg(where.index);
        const QString face_key = QStringLiteral("%1\n%2").arg(file_key).arg(size);
        std::lock_guard lock(mutex_);
        ++tick_;
        const auto face_it = faces_.find(face_key);
        if (face_it != faces_.end() && stamp.ok && face_it->second.stamp == stamp) {
            face_it->second.last_used = tick_;
            return Font(face_it->second.face);
        }
        // The face and file as last loaded stay until the file as it stands now has loaded.
        std::shared_ptr<const FontFace> earlier_face = face_it != faces_.end() ? face_it->second.face : nullptr;
        std::shared_ptr<const FontFile> file, earlier_file;
        if (auto it = files_.find(file_key); it != files_.end()) {
            std::shared_ptr<const FontFile> held = it->second.file.lock();
            if (stamp.ok && it->second.stamp == stamp) file = std::move(held);
            else earlier_file = std::move(held);
        }
        if (!earlier_file && earlier_face) earlier_file = earlier_face->file();
        bool kept = false;
        if (!file) {
            LoadedFile loaded = load_file(where, file_key, stamp);
            if (loaded.file) {
                file = std::move(loaded.file);
                kept_.erase(file_key);
            } else {
                // A font being rewritten or cut short under a run: the bytes read before are our
                // own, so the titles go on with them rather than fail.
                if (!earlier_file || changed != ChangedFont::KeepEarlier) throw RenderError(loaded.error);
                file = std::move(earlier_file);
                kept = true;
                failed_.erase(file_key);
                // Told once until the file loads again: a file being written shows several
                // versions that do not load before the last one does.
                if (kept_.insert(file_key).second) note_font_kept(where.path);
            }
            // Kept even without a stamp, which never matches: a later change falls back on it.
            files_.insert_or_assign(file_key, FileEntry{file, stamp});
        }
        // The face kept at this size goes on as it was, with the glyphs it has drawn.
        auto face = kept && earlier_face && earlier_face->file() == file ? std::move(earlier_face)
                                                                         : std::make_shared<const FontFace>(file, size);
        if (face_it != faces_.end()) faces_.erase(face_it);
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
        failed_.clear();
        kept_.clear();
    }

private:
    // A file as it stands now, or why it does not load.
    struct LoadedFile {
        std::shared_ptr<const FontFile> file;
        std::string error;
    };

    // A file that failed as it stands now fails again without being read again: a broken
    // installed face is asked for at every character it would stand in for.
    LoadedFile load_file(const FontLocation& where, const QString& file_key, const FileStamp& stamp) {
        if (auto it = failed_.find(file_key); it != failed_.end()) {
            if (stamp.ok && it->second.stamp == stamp) return {nullptr, it->second.what};
            failed_.erase(it);
        }
        try {
            return {std::make_shared<const FontFile>(where), {}};  // throws for a file that is no font
        } catch (const RenderError& e) {
            if (stamp.ok) failed_.insert_or_assign(file_key, Failure{stamp, e.what()});
            return {nullptr, e.what()};
        }
    }

    struct FaceEntry {
        std::shared_ptr<const FontFace> face;
        FileStamp stamp;
        std::uint64_t last_used = 0;
    };
    struct FileEntry {
        std::weak_ptr<const FontFile> file;
        FileStamp stamp;
    };
    struct Failure {
        FileStamp stamp;
        std::string what;
    };
    std::mutex mutex_;
    std::unordered_map<QString, Failure> failed_;
    std::unordered_map<QString, FaceEntry> faces_;
    std::unordered_map<QString, FileEntry> files_;
    // Files going on as read before because they changed into something that does not load.
    std::unordered_set<QString> kept_;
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

const std::vector<FontLocation>& find_system_cjk_fonts() {
    static std::once_flag once;
    static const std::vector<FontLocation>* found = nullptr;
    std::call_once(once, [] { found = new std::vector<FontLocation>(kept_or_queried_cjk_fonts()); });
    return *found;
}

std::optional<FontLocation> find_system_cjk_font() {
    const auto& all = find_system_cjk_fonts();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::jthread find_system_cjk_font_early(int size) {
    return std::jthread([size] {
        const auto where = find_system_cjk_font();
        if (!where) return;
        try {
            open_font(*where, size);
        } catch (const RenderError&) {
        }
    });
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

Font open_font(const FontLocation& where, int size, ChangedFont changed) { return face_cache().get(where, size, changed); }

Font load_font_from(const QString& font_path, int size,
                    const std::function<std::vector<FontLocation>()>& system_cjk_fonts) {
    if (!font_path.isEmpty() && QFileInfo::exists(font_path)) return open_font({font_path, 0}, size, ChangedFont::KeepEarlier);
    // A face of a collection chosen by name: the file's path with "#" and the face index.
    if (const FontLocation face = font_field_location(font_path); face.index != 0)
        return open_font(face, size, ChangedFont::KeepEarlier);
    static const QStringList windows_names = {QStringLiteral("STKAITI.TTF"), QStringLiteral("SIMKAI.TTF"),
                                              QStringLiteral("SIMHEI.TTF"), QStringLiteral("SIMSUN.TTC")};
    if (const auto path = try_windows_font(windows_names)) return open_font({*path, 0}, size, ChangedFont::KeepEarlier);
    // Installed faces are whatever the machine holds: one that fontconfig still lists but that
    // was cut short, removed or made unreadable since must not stop every title.
    QString last_failure;
    for (const FontLocation& where : system_cjk_fonts ? system_cjk_fonts() : std::vector<FontLocation>{}) {
        try {
            return open_font(where, size);
        } catch (const RenderError& e) {
            last_failure = QString::fromUtf8(e.what());
            note_skipped_font(where, last_failure);
        }
    }
    if (const auto where = find_default_font()) {
        try {
            return open_font(*where, DEFAULT_FONT_SIZE);
        } catch (const RenderError& e) {
            last_failure = QString::fromUtf8(e.what());
            note_skipped_font(*where, last_failure);
        }
    }
    if (!last_failure.isEmpty()) throw RenderError(QStringLiteral("没有可用的字体（%1）").arg(last_failure).toStdString());
    throw RenderError("没有可用的字体");
}

Font load_font_with(const QString& font_path, int size,
                    const std::function<std::optional<FontLocation>()>& system_cjk_font) {
    return load_font_from(font_path, size, [&]() -> std::vector<FontLocation> {
        if (const auto where = system_cjk_font ? system_cjk_font() : std::nullopt) return {*where};
        return {};
    });
}

Font load_font(const QString& font_path, int size) { return load_font_from(font_path, size, find_system_cjk_fonts); }

void note_skipped_font(const FontLocation& where, const QString& failure) {
    SkippedFonts& s = skipped_fonts();
    std::lock_guard lock(s.mutex);
    if (s.told_paths.contains(where.path)) return;
    s.told_paths << where.path;
    s.pending << QStringLiteral("%1，已改用其他字体。").arg(failure);
}

QStringList take_font_notices() {
    SkippedFonts& s = skipped_fonts();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.pending, {});
}

void clear_font_caches() { face_cache().clear(); }

}  // namespace lt
