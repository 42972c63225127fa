#include "render/kept_glyphs.h"

#include "common/io_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace lt {

namespace {

constexpr std::size_t kRecordBytes = 24;
constexpr std::string_view kCountLabel = "glyphs\t";
// The count line's longest form: the label, up to 10 digits and the line break.
constexpr std::size_t kLongestCountLine = kCountLabel.size() + 11;
// A glyph's image is far smaller than this on any side; anything larger is not ours.
constexpr int kLargestSide = 1 << 14;
constexpr int kLargestCoordinate = 1 << 20;
// What the first read takes: the head and the index of a few thousand records.
constexpr std::size_t kFirstRead = std::size_t{64} << 10;

std::uint32_t get_u32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::int32_t get_i32(const char* p) { return static_cast<std::int32_t>(get_u32(p)); }

void put_u32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void put_i32(QByteArray& out, std::int32_t v) { put_u32(out, static_cast<std::uint32_t>(v)); }

std::uint64_t key_of(std::uint32_t glyph, int stroke) {
    return (std::uint64_t{glyph} << 32) | static_cast<std::uint32_t>(stroke);
}

bool coordinate_ok(int v) { return v > -kLargestCoordinate && v < kLargestCoordinate; }

// An image's rectangle: empty ones are stored as all zeros, as a mask keeps them.
// The coordinates are checked first: only then can the sides be taken without overflowing.
bool image_rect_ok(const PixelRect& r) {
    if (r == PixelRect{}) return true;
    return coordinate_ok(r.x0) && coordinate_ok(r.x1) && coordinate_ok(r.y0) && coordinate_ok(r.y1) && !r.empty() &&
           r.width() <= kLargestSide && r.height() <= kLargestSide;
}

bool bounds_rect_ok(const PixelRect& r) {
    return coordinate_ok(r.x0) && coordinate_ok(r.x1) && coordinate_ok(r.y0) && coordinate_ok(r.y1);
}

std::uint64_t coverage_bytes(const PixelRect& r) { return std::uint64_t(r.width()) * std::uint64_t(r.height()); }

// All of [offset, offset + count) of fd, or false.
bool read_at(int fd, std::uint64_t offset, char* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The records' count after the head, and where the records start, when the bytes hold them.
std::optional<std::pair<std::uint32_t, std::size_t>> count_line(std::string_view text, const std::string& head) {
    if (!text.starts_with(head)) return std::nullopt;
    std::string_view rest = text.substr(head.size());
    if (!rest.starts_with(kCountLabel)) return std::nullopt;
    rest.remove_prefix(kCountLabel.size());
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 10) return std::nullopt;
    std::uint32_t count = 0;
    const auto [at, error] = std::from_chars(rest.data(), rest.data() + end, count);
    if (error != std::errc() || at != rest.data() + end || count > KeptGlyphs::MAX_RECORDS) return std::nullopt;
    return std::pair{count, head.size() + kCountLabel.size() + end + 1};
}

// Every face's kept glyphs while the face lives: the glyphs of a face let go of (a size typed
// past in the window) are not worth a file, and go with it.
struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<KeptGlyphs>> all;
};

Registry& registry() {
    static auto* r = new Registry;  // never destroyed: faces may outlive statics at exit
    return *r;
}

// How many kept files the folder holds and their bytes, read from the folder's entries: cheap
// enough for every new file.
std::pair<int, std::uint64_t> kept_files_in(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return {0, 0};
    int count = 0;
    std::uint64_t bytes = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (!std::string_view(e->d_name).ends_with(".glyphs")) continue;
        ++count;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) bytes += static_cast<std::uint64_t>(st.st_size);
    }
    ::closedir(dir);
    return {count, bytes};
}

// Keeps the folder within MAX_FILES kept files and MAX_FOLDER_BYTES, the least recently written
// going first.
void trim_folder(const QString& folder) {
    auto [count, bytes] = kept_files_in(folder);
    if (count <= KeptGlyphs::MAX_FILES && bytes <= KeptGlyphs::MAX_FOLDER_BYTES) return;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.glyphs")}, QDir::Files, QDir::Time);
    for (qsizetype i = files.size() - 1; i > 0 && (count > KeptGlyphs::MAX_FILES || bytes > KeptGlyphs::MAX_FOLDER_BYTES); --i) {
        if (!QFile::remove(files[i].absoluteFilePath())) continue;
        --count;
        bytes -= std::min<std::uint64_t>(bytes, static_cast<std::uint64_t>(files[i].size()));
    }
}

}  // namespace

std::size_t kept_glyph_index_bytes(const QByteArray& bytes, const std::string& head) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const auto line = count_line(text.substr(0, std::min(text.size(), head.size() + kLongestCountLine)), head);
    if (!line) return 0;
    return line->second + std::size_t{line->first} * kRecordBytes;
}

std::optional<std::vector<KeptGlyphRecord>> read_kept_glyph_index(const QByteArray& bytes, const std::string& head,
                                                                  std::uint64_t file_size) {
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const auto line = count_line(text.substr(0, std::min(text.size(), head.size() + kLongestCountLine)), head);
    if (!line) return std::nullopt;
    const auto [count, first] = *line;
    const std::size_t index_end = first + std::size_t{count} * kRecordBytes;
    if (text.size() < index_end || file_size < index_end) return std::nullopt;
    std::vector<KeptGlyphRecord> out;
    out.reserve(count);
    std::uint64_t offset = index_end;
    for (std::uint32_t i = 0; i < count; ++i) {
        const char* p = bytes.constData() + first + std::size_t{i} * kRecordBytes;
        KeptGlyphRecord r;
        r.glyph = get_u32(p);
        r.stroke = get_i32(p + 4);
        r.rect = {get_i32(p + 8), get_i32(p + 12), get_i32(p + 16), get_i32(p + 20)};
        if (r.stroke < -1 || r.stroke > kLargestSide) return std::nullopt;
        if (r.stroke == -1 ? !bounds_rect_ok(r.rect) : !image_rect_ok(r.rect)) return std::nullopt;
        r.offset = offset;
        if (r.stroke >= 0) offset += coverage_bytes(r.rect);
        if (offset > file_size) return std::nullopt;
        out.push_back(r);
    }
    if (offset != file_size) return std::nullopt;  // cut short, or more after the last image
    return out;
}

KeptGlyphs::KeptGlyphs(QString folder, const QString& name, std::string head)
    : folder_(std::move(folder)), head_(std::move(head)) {
    if (!folder_.isEmpty()) path_ = folder_ + QLatin1Char('/') + name + QStringLiteral(".glyphs");
}

KeptGlyphs::~KeptGlyphs() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads the index once. The descriptor stays open, so the images read later come from the file
// the index was read from even when another run has renamed a new one into its place.
void KeptGlyphs::open_locked() {
    if (opened_) return;
    opened_ = true;
    if (path_.isEmpty()) return;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    QByteArray bytes(static_cast<qsizetype>(std::min<std::uint64_t>(size, kFirstRead)), Qt::Uninitialized);
    std::optional<std::vector<KeptGlyphRecord>> records;
    if (read_at(fd, 0, bytes.data(), static_cast<std::size_t>(bytes.size()))) {
        const std::size_t index_bytes = kept_glyph_index_bytes(bytes, head_);
        if (index_bytes > static_cast<std::size_t>(bytes.size()) && index_bytes <= size) {
            const qsizetype had = bytes.size();
            bytes.resize(static_cast<qsizetype>(index_bytes));
            if (!read_at(fd, static_cast<std::uint64_t>(had), bytes.data() + had, index_bytes - static_cast<std::size_t>(had)))
                bytes.clear();
        }
        if (index_bytes > 0) records = read_kept_glyph_index(bytes, head_, size);
    }
    if (!records) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    for (const KeptGlyphRecord& r : *records) found_.insert_or_assign(key_of(r.glyph, r.stroke), r);
}

std::optional<Mask> KeptGlyphs::image(std::uint32_t glyph, int stroke) {
    std::lock_guard lock(mutex_);
    open_locked();
    const auto it = found_.find(key_of(glyph, stroke));
    if (it == found_.end() || it->second.stroke < 0) return std::nullopt;
    const KeptGlyphRecord& r = it->second;
    used_.insert(it->first);
    Mask m;
    m.rect = r.rect;
    m.px.resize(static_cast<std::size_t>(coverage_bytes(r.rect)));
    if (!m.px.empty() && !read_at(fd_, r.offset, reinterpret_cast<char*>(m.px.data()), m.px.size())) return std::nullopt;
    return m;
}

std::optional<PixelRect> KeptGlyphs::bounds(std::uint32_t glyph) {
    std::lock_guard lock(mutex_);
    open_locked();
    const auto it = found_.find(key_of(glyph, -1));
    if (it == found_.end()) return std::nullopt;
    used_.insert(it->first);
    return it->second.rect;
}

void KeptGlyphs::add_image(std::uint32_t glyph, int stroke, const Mask& mask) {
    if (stroke < 0 || !image_rect_ok(mask.rect) || mask.px.size() != coverage_bytes(mask.rect)) return;
    std::lock_guard lock(mutex_);
    if (path_.isEmpty() || added_bytes_ + mask.px.size() > MAX_COVERAGE_BYTES || added_images_.size() >= MAX_RECORDS / 2) return;
    if (added_images_.try_emplace(key_of(glyph, stroke), mask).second) added_bytes_ += mask.px.size();
}

void KeptGlyphs::add_bounds(std::uint32_t glyph, const PixelRect& bounds) {
    if (!bounds_rect_ok(bounds)) return;
    std::lock_guard lock(mutex_);
    if (path_.isEmpty() || added_bounds_.size() >= MAX_RECORDS / 2) return;
    added_bounds_.try_emplace(glyph, bounds);
}

void KeptGlyphs::keep() {
    std::lock_guard lock(mutex_);
    if (added_images_.empty() && added_bounds_.empty()) return;
    open_locked();
    // One record to write: an image or bounds read from the file before, or added by this run.
    struct Item {
        std::uint32_t glyph;
        std::int32_t stroke;
        PixelRect rect;
        std::uint64_t old_offset = 0;
        const Mask* added = nullptr;
    };
    std::vector<Item> used, unused;
    for (const auto& [key, r] : found_) {
        if (added_images_.contains(key) || (r.stroke < 0 && added_bounds_.contains(r.glyph))) continue;
        (used_.contains(key) ? used : unused).push_back({r.glyph, r.stroke, r.rect, r.offset, nullptr});
    }
    const auto in_file_order = [](const Item& a, const Item& b) { return a.old_offset < b.old_offset; };
    std::sort(used.begin(), used.end(), in_file_order);
    std::sort(unused.begin(), unused.end(), in_file_order);
    std::vector<Item> added;
    for (const auto& [key, m] : added_images_)
        added.push_back({static_cast<std::uint32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFFu), m.rect, 0, &m});
    for (const auto& [glyph, r] : added_bounds_) added.push_back({glyph, -1, r, 0, nullptr});
    std::sort(added.begin(), added.end(), [](const Item& a, const Item& b) {
        return std::pair(a.glyph, a.stroke) < std::pair(b.glyph, b.stroke);
    });
    // What this run drew or used first, then what it did not need, which goes first when the
    // file would pass its limits: the glyphs of a series' titles stay, those of an old one go.
    std::vector<Item> items = std::move(used);
    items.insert(items.end(), added.begin(), added.end());
    items.insert(items.end(), unused.begin(), unused.end());
    std::uint64_t bytes = 0;
    std::size_t kept = 0;
    for (; kept < items.size() && kept < MAX_RECORDS; ++kept) {
        const std::uint64_t b = items[kept].stroke >= 0 ? coverage_bytes(items[kept].rect) : 0;
        if (bytes + b > MAX_COVERAGE_BYTES) break;
        bytes += b;
    }
    items.resize(kept);

    QByteArray out;
    out.reserve(static_cast<qsizetype>(head_.size() + kLongestCountLine + items.size() * kRecordBytes + bytes));
    out.append(head_.data(), static_cast<qsizetype>(head_.size()));
    out.append(kCountLabel.data(), static_cast<qsizetype>(kCountLabel.size()));
    out.append(QByteArray::number(static_cast<qulonglong>(items.size())));
    out.append('\n');
    for (const Item& item : items) {
        put_u32(out, item.glyph);
        put_i32(out, item.stroke);
        put_i32(out, item.rect.x0);
        put_i32(out, item.rect.y0);
        put_i32(out, item.rect.x1);
        put_i32(out, item.rect.y1);
    }
    for (const Item& item : items) {
        if (item.stroke < 0) continue;
        const auto length = static_cast<std::size_t>(coverage_bytes(item.rect));
        if (item.added) {
            out.append(reinterpret_cast<const char*>(item.added->px.data()), static_cast<qsizetype>(length));
            continue;
        }
        const qsizetype at = out.size();
        out.resize(at + static_cast<qsizetype>(length));
        if (!read_at(fd_, item.old_offset, out.data() + at, length)) return;  // keeps nothing: the next run tries again
    }

    added_images_.clear();
    added_bounds_.clear();
    added_bytes_ = 0;
    // The folder is there after the first run: asked for with one call, not through Qt's paths.
    if (::mkdir(QFile::encodeName(folder_).constData(), 0777) != 0 && errno != EEXIST && !QDir().mkpath(folder_)) return;
    const bool fresh = ::access(QFile::encodeName(path_).constData(), F_OK) != 0;
    if (!replace_file_via(path_, QStringLiteral("%1.%2.part").arg(path_).arg(::getpid()), out, false).isEmpty()) return;
    if (fresh) trim_folder(folder_);
    // What was just written is what the next lookups find.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    found_.clear();
    used_.clear();
    opened_ = false;
}

std::shared_ptr<KeptGlyphs> registered_kept_glyphs(QString folder, const QString& name, std::string head) {
    auto kept = std::make_shared<KeptGlyphs>(std::move(folder), name, std::move(head));
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.all.push_back(kept);
    return kept;
}

void keep_new_glyphs() {
    std::vector<std::shared_ptr<KeptGlyphs>> alive;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        std::erase_if(r.all, [](const std::weak_ptr<KeptGlyphs>& k) { return k.expired(); });
        for (const auto& k : r.all)
            if (auto kept = k.lock()) alive.push_back(std::move(kept));
    }
    for (const auto& kept : alive) kept->keep();
}

}  // namespace lt
