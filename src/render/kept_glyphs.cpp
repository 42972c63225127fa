#include "render/kept_glyphs.h"

#include "common/io_errors.h"
#include "render/vector_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <isa-l/crc.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace lt {

namespace {

constexpr std::size_t kFieldBytes = 24;  // a record before its check
constexpr std::size_t kRecordBytes = kFieldBytes + 4;
constexpr std::string_view kCountLabel = "glyphs\t";
// The count line's longest form: the label, up to 10 digits and the line break.
constexpr std::size_t kLongestCountLine = kCountLabel.size() + 11;
// A glyph's image is far smaller than this on any side; anything larger is not ours.
constexpr int kLargestSide = 1 << 14;
constexpr int kLargestCoordinate = 1 << 20;

std::uint32_t get_u32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

std::int32_t get_i32(const char* p) { return static_cast<std::int32_t>(get_u32(p)); }

void put_u32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The 24 bytes of a record that its check covers.
std::array<char, kFieldBytes> fields_of(std::uint32_t glyph, std::int32_t stroke, const PixelRect& r) {
    std::array<char, kFieldBytes> f{};
    put_u32(f.data(), glyph);
    put_u32(f.data() + 4, static_cast<std::uint32_t>(stroke));
    put_u32(f.data() + 8, static_cast<std::uint32_t>(r.x0));
    put_u32(f.data() + 12, static_cast<std::uint32_t>(r.y0));
    put_u32(f.data() + 16, static_cast<std::uint32_t>(r.x1));
    put_u32(f.data() + 20, static_cast<std::uint32_t>(r.y1));
    return f;
}

std::uint32_t check_of(std::uint32_t glyph, std::int32_t stroke, const PixelRect& r, const std::uint8_t* coverage,
                       std::size_t length) {
    const auto f = fields_of(glyph, stroke, r);
    const std::uint32_t crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(f.data()), kFieldBytes);
    const std::uint32_t out = length == 0 ? crc : crc32_gzip_refl(crc, coverage, length);
    clear_upper_vector_state();
    return out;
}

std::uint64_t key_of(std::uint32_t glyph, int stroke) {
    return (std::uint64_t{glyph} << 32) | static_cast<std::uint32_t>(stroke);
}

bool coordinate_ok(int v) { return v > -kLargestCoordinate && v < kLargestCoordinate; }

// An image's rectangle: empty ones are stored as all zeros, as a mask keeps them. The
// coordinates are checked first: only then can the sides be taken without overflowing.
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
bool pread_all(int fd, std::uint64_t offset, char* buffer, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, buffer + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

ReadAt reader_of(int fd) {
    return [fd](std::uint64_t offset, std::size_t length, char* into) { return pread_all(fd, offset, into, length); };
}

// A record to write: one read from the file before (at old_offset), or one this run added.
struct Item {
    std::uint32_t glyph;
    std::int32_t stroke;
    PixelRect rect;
    std::uint32_t check;
    std::uint64_t old_offset = 0;
    const Mask* added = nullptr;
};

// What a run added, with their checks, in the order of glyph and stroke width.
std::vector<Item> added_items(const std::unordered_map<std::uint64_t, Mask>& images,
                              const std::unordered_map<std::uint32_t, PixelRect>& bounds) {
    std::vector<Item> items;
    for (const auto& [key, m] : images) {
        const auto glyph = static_cast<std::uint32_t>(key >> 32);
        const auto stroke = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
        items.push_back({glyph, stroke, m.rect, check_of(glyph, stroke, m.rect, m.px.data(), m.px.size()), 0, &m});
    }
    for (const auto& [glyph, r] : bounds) items.push_back({glyph, -1, r, check_of(glyph, -1, r, nullptr, 0), 0, nullptr});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::pair(a.glyph, a.stroke) < std::pair(b.glyph, b.stroke);
    });
    return items;
}

// One chunk: the count line, the items' records, then their coverage, given in the same order.
void append_chunk(QByteArray& out, const std::vector<Item>& items, const QByteArray& coverage) {
    out.append(kCountLabel.data(), static_cast<qsizetype>(kCountLabel.size()));
    out.append(QByteArray::number(static_cast<qulonglong>(items.size())));
    out.append('\n');
    for (const Item& item : items) {
        const auto f = fields_of(item.glyph, item.stroke, item.rect);
        out.append(f.data(), static_cast<qsizetype>(f.size()));
        char c[4];
        put_u32(c, item.check);
        out.append(c, 4);
    }
    out.append(coverage);
}

// A chunk's count line at the start of text: the number of records and the line's length.
std::optional<std::pair<std::uint32_t, std::size_t>> count_line(std::string_view text) {
    if (!text.starts_with(kCountLabel)) return std::nullopt;
    text.remove_prefix(kCountLabel.size());
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 10) return std::nullopt;
    std::uint32_t count = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + end, count);
    if (error != std::errc() || at != text.data() + end || count > KeptGlyphs::MAX_RECORDS) return std::nullopt;
    return std::pair{count, kCountLabel.size() + end + 1};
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

std::optional<KeptGlyphIndex> read_kept_glyph_index(const std::string& head, std::uint64_t file_size, const ReadAt& read) {
    if (file_size < head.size()) return std::nullopt;
    std::string start(head.size(), '\0');
    if (!read(0, start.size(), start.data()) || start != head) return std::nullopt;
    KeptGlyphIndex index;
    std::uint64_t at = head.size();
    std::string line;
    std::vector<char> records;
    while (at < file_size && index.records.size() <= KeptGlyphs::MAX_RECORDS) {
        // Whatever does not read as a whole chunk ends the index there.
        line.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kLongestCountLine, file_size - at)));
        if (!read(at, line.size(), line.data())) break;
        const auto counted = count_line(line);
        if (!counted) break;
        const auto [count, line_length] = *counted;
        const std::uint64_t records_at = at + line_length;
        const std::uint64_t data_at = records_at + std::uint64_t{count} * kRecordBytes;
        if (data_at > file_size) break;
        records.resize(std::size_t{count} * kRecordBytes);
        if (!read(records_at, records.size(), records.data())) break;
        std::vector<KeptGlyphRecord> chunk;
        chunk.reserve(count);
        std::uint64_t offset = data_at;
        bool whole = true;
        for (std::uint32_t i = 0; i < count && whole; ++i) {
            const char* p = records.data() + std::size_t{i} * kRecordBytes;
            KeptGlyphRecord r;
            r.glyph = get_u32(p);
            r.stroke = get_i32(p + 4);
            r.rect = {get_i32(p + 8), get_i32(p + 12), get_i32(p + 16), get_i32(p + 20)};
            r.check = get_u32(p + 24);
            r.offset = offset;
            whole = r.stroke >= -1 && r.stroke <= kLargestSide && (r.stroke == -1 ? bounds_rect_ok(r.rect) : image_rect_ok(r.rect));
            // Only a rectangle found sound has sides to take.
            if (whole && r.stroke >= 0) offset += coverage_bytes(r.rect);
            whole = whole && offset <= file_size;
            chunk.push_back(r);
        }
        if (!whole) break;
        for (const KeptGlyphRecord& r : chunk)
            if (r.stroke >= 0 || r.check == check_of(r.glyph, r.stroke, r.rect, nullptr, 0)) index.records.push_back(r);
        ++index.chunks;
        at = offset;
    }
    if (index.chunks == 0) return std::nullopt;
    index.whole = at == file_size;
    return index;
}

std::optional<Mask> kept_glyph_coverage(const KeptGlyphRecord& record, const ReadAt& read) {
    if (record.stroke < 0 || !image_rect_ok(record.rect)) return std::nullopt;
    Mask m;
    m.rect = record.rect;
    m.px.resize(static_cast<std::size_t>(coverage_bytes(record.rect)));
    if (!m.px.empty() && !read(record.offset, m.px.size(), reinterpret_cast<char*>(m.px.data()))) return std::nullopt;
    if (check_of(record.glyph, record.stroke, record.rect, m.px.data(), m.px.size()) != record.check) return std::nullopt;
    return m;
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
    std::optional<KeptGlyphIndex> index;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        index = read_kept_glyph_index(head_, static_cast<std::uint64_t>(st.st_size), reader_of(fd));
    if (!index) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    chunks_ = index->chunks;
    whole_ = index->whole;
    for (const KeptGlyphRecord& r : index->records) found_.insert_or_assign(key_of(r.glyph, r.stroke), r);
    for (const auto& [key, r] : found_) found_bytes_ += r.stroke >= 0 ? coverage_bytes(r.rect) : 0;
}

void KeptGlyphs::forget_locked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    found_.clear();
    used_.clear();
    found_bytes_ = 0;
    chunks_ = 0;
    whole_ = false;
    opened_ = false;
}

std::optional<Mask> KeptGlyphs::image(std::uint32_t glyph, int stroke) {
    std::lock_guard lock(mutex_);
    open_locked();
    const auto it = found_.find(key_of(glyph, stroke));
    if (it == found_.end() || it->second.stroke < 0) return std::nullopt;
    std::optional<Mask> m = kept_glyph_coverage(it->second, reader_of(fd_));
    if (!m) {
        // Damaged: drawn anew, and not written again.
        found_bytes_ -= coverage_bytes(it->second.rect);
        found_.erase(it);
        whole_ = false;
        return std::nullopt;
    }
    used_.insert(it->first);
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
    const std::size_t added = added_images_.size() + added_bounds_.size();
    const bool fits = found_.size() + added <= MAX_RECORDS && found_bytes_ + added_bytes_ <= MAX_COVERAGE_BYTES;
    if (fd_ >= 0 && whole_ && chunks_ < MAX_CHUNKS && fits) {
        const std::vector<Item> items = added_items(added_images_, added_bounds_);
        QByteArray coverage;
        coverage.reserve(static_cast<qsizetype>(added_bytes_));
        for (const Item& item : items)
            if (item.added) coverage.append(reinterpret_cast<const char*>(item.added->px.data()), static_cast<qsizetype>(item.added->px.size()));
        QByteArray chunk;
        append_chunk(chunk, items, coverage);
        if (append_locked(chunk)) {
            added_images_.clear();
            added_bounds_.clear();
            added_bytes_ = 0;
            forget_locked();
            return;
        }
    }
    rewrite_locked();
}

// Appends a chunk to the file the index was read from, and to no other: a file renamed into its
// place meanwhile may be headed for another state of the font.
bool KeptGlyphs::append_locked(const QByteArray& chunk) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat now {}, read_from {};
    bool ok = ::fstat(fd, &now) == 0 && ::fstat(fd_, &read_from) == 0 && now.st_dev == read_from.st_dev &&
              now.st_ino == read_from.st_ino && S_ISREG(now.st_mode);
    // Two runs appending at once take turns, each chunk whole.
    ok = ok && ::flock(fd, LOCK_EX) == 0;
    ok = ok && write_all(fd, chunk) == 0;
    ::close(fd);
    return ok;
}

// The file written anew: what this run used or added first, then the rest, as far as the
// limits go; a record whose coverage no longer reads true is left out.
void KeptGlyphs::rewrite_locked() {
    std::vector<Item> used, unused;
    for (const auto& [key, r] : found_) {
        if (added_images_.contains(key) || (r.stroke < 0 && added_bounds_.contains(r.glyph))) continue;
        (used_.contains(key) ? used : unused).push_back({r.glyph, r.stroke, r.rect, r.check, r.offset, nullptr});
    }
    const auto in_file_order = [](const Item& a, const Item& b) { return a.old_offset < b.old_offset; };
    std::sort(used.begin(), used.end(), in_file_order);
    std::sort(unused.begin(), unused.end(), in_file_order);
    const std::vector<Item> added = added_items(added_images_, added_bounds_);
    // What this run drew or used first, then what it did not need, which goes first when the
    // file would pass its limits: the glyphs of a series' titles stay, those of an old one go.
    std::vector<Item> items = std::move(used);
    items.insert(items.end(), added.begin(), added.end());
    items.insert(items.end(), unused.begin(), unused.end());

    std::vector<Item> kept;
    QByteArray coverage;
    for (const Item& item : items) {
        if (kept.size() == MAX_RECORDS) break;
        const auto length = item.stroke >= 0 ? static_cast<qsizetype>(coverage_bytes(item.rect)) : 0;
        if (static_cast<std::uint64_t>(coverage.size() + length) > MAX_COVERAGE_BYTES) break;
        if (item.added) {
            coverage.append(reinterpret_cast<const char*>(item.added->px.data()), length);
        } else if (length > 0) {
            const qsizetype at = coverage.size();
            coverage.resize(at + length);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(coverage.constData() + at);
            if (!pread_all(fd_, item.old_offset, coverage.data() + at, static_cast<std::size_t>(length)) ||
                check_of(item.glyph, item.stroke, item.rect, bytes, static_cast<std::size_t>(length)) != item.check) {
                coverage.truncate(at);
                continue;
            }
        }
        kept.push_back(item);
    }
    QByteArray out;
    out.reserve(static_cast<qsizetype>(head_.size() + kLongestCountLine + kept.size() * kRecordBytes) + coverage.size());
    out.append(head_.data(), static_cast<qsizetype>(head_.size()));
    append_chunk(out, kept, coverage);

    added_images_.clear();
    added_bounds_.clear();
    added_bytes_ = 0;
    // The folder is there after the first run: asked for with one call, not through Qt's paths.
    if (::mkdir(QFile::encodeName(folder_).constData(), 0777) != 0 && errno != EEXIST && !QDir().mkpath(folder_)) return;
    const bool fresh = ::access(QFile::encodeName(path_).constData(), F_OK) != 0;
    if (!replace_file_via(path_, QStringLiteral("%1.%2.part").arg(path_).arg(::getpid()), out, false).isEmpty()) return;
    if (fresh) trim_folder(folder_);
    // What was just written is what the next lookups find.
    forget_locked();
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
