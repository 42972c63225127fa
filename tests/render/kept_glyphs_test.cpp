// Glyph images kept between runs: a later run draws exactly what drawing anew would, without
// reading the glyphs from the font; a font changed in any way, a damaged kept file or another
// program's version never lends its images.

#include "render/draw.h"
#include "render/font.h"
#include "render/font_answers.h"
#include "render/font_face.h"
#include "render/kept_glyphs.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lt {
namespace {

using test::read_file;
using test::write_file;

// UKAI is the font the fixture copies into every test's own folder, so no test touches the
// installed file. ZENHEI stands in as a font with other content for the same path. Both must be
// installed at these paths for the comparisons to mean anything.
const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Sets access and modification time alike, to a whole second. ASSERT_EQ leaves only this helper
// when it fails, so the calling test goes on with the failure recorded.
void set_modified(const QString& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// Taken from the place of the font answers file at each call rather than stored, so it follows the
// cache folder that SetUp has chosen.
QString glyphs_folder() { return QFileInfo(font_answers_file()).path() + QStringLiteral("/glyphs"); }

// A folder that does not exist gives an empty list, so an empty result also covers a run that
// never made the folder. The order by name lets tests compare and index the result steadily.
QStringList kept_files() {
    return QDir(glyphs_folder()).entryList({QStringLiteral("*.glyphs")}, QDir::Files, QDir::Name);
}

// What one simulated run gave: the picture, and how many bytes its font file had handed out by the
// end. Tests compare the two counts to tell glyphs read from the font from glyphs taken from kept
// images.
struct Drawn {
    Image image;
    std::uint64_t read_bytes = 0;
};

// A stroked title drawn with the font at path as a fresh run would: no face open before.
Drawn draw_with(const QString& path, const QString& text = QStringLiteral("山河故人")) {
    // Without this the face from the previous call would still be open, and a second draw would
    // prove nothing about the files on disk. Nothing is written here: a test ends the run itself
    // with keep_new_glyphs.
    clear_font_caches();
    const Font font = load_font(path, 120);
    Drawn out{Image(620, 220), 0};
    const TextPaint paint(Rgba{250, 240, 220, 255}, TextStroke(6, Rgba{20, 10, 0, 255}), TextShadow(true, {4, 5}, 160));
    draw_text_with_shadow(out.image, {10, 10}, text, font, paint);
    // Read after drawing, so the count holds both the opening of the font and whatever the glyphs
    // needed.
    out.read_bytes = font.face().file()->read_bytes();
    return out;
}

// Each test keeps its glyphs in a cache folder of its own, with a copy of a font dated an hour
// back, as one installed a while ago.
class KeptGlyphsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        old_cache = qgetenv("XDG_CACHE_HOME");
        // Set before the first font is loaded, so that nothing is looked up in or written to the
        // user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath("cache")));
        font = write_file(work.filePath("kai.ttc"), read_file(UKAI));
        // The hour matters: a font dated to the present moment has no glyphs kept, and the tests
        // that expect a kept file would find none.
        set_modified(font, std::time(nullptr) - 3600);
    }
    void TearDown() override {
        // A test may end with a draw whose glyphs are still waiting. They are written out while
        // the variable still points at the test's folder; after the restore below they would go to
        // the user's cache. The fonts are let go before the temporary folder is deleted with the
        // fixture.
        keep_new_glyphs();
        clear_font_caches();
        qputenv("XDG_CACHE_HOME", old_cache);
    }
    QTemporaryDir work;
    QByteArray old_cache;
    QString font;
};

TEST_F(KeptGlyphsTest, ALaterRunDrawsTheSameWithoutReadingTheGlyphs) {
    const Drawn first = draw_with(font);
    EXPECT_TRUE(kept_files().isEmpty()) << "kept only at the end of a run";
    keep_new_glyphs();
    ASSERT_FALSE(kept_files().isEmpty());

    const Drawn again = draw_with(font);
    EXPECT_EQ(again.image, first.image);
    // The outlines of four large glyphs fill several 16 KiB blocks of the file; their kept images
    // need none of them.
    EXPECT_LE(again.read_bytes + 3 * 16384, first.read_bytes) << again.read_bytes << " of " << first.read_bytes;
}

TEST_F(KeptGlyphsTest, AFontChangedSinceIsDrawnAnewNeverWithTheImagesKeptForItsOldContent) {
    draw_with(font);
    keep_new_glyphs();
    // Another font written over the same path and dated back: only its state tells it apart.
    write_file(font, read_file(ZENHEI));
    // Two hours back is older than the date the first font had, so a check that only looked for a
    // newer file would miss the change. It is also old enough for the new glyphs to be kept.
    set_modified(font, std::time(nullptr) - 7200);
    const Drawn changed = draw_with(font);
    keep_new_glyphs();

    // The reference is the same content at a path no glyphs were kept for, so its picture comes
    // from the font itself.
    const QString fresh = write_file(work.filePath("hei.ttc"), read_file(ZENHEI));
    EXPECT_EQ(changed.image, draw_with(fresh).image);
    EXPECT_EQ(draw_with(font).image, changed.image) << "and kept anew under its new state";
}

// A file written this recently could be written again without its timestamp showing it, so images
// kept now might later pass for those of other content.
TEST_F(KeptGlyphsTest, AFontChangedAMomentAgoKeepsNothing) {
    set_modified(font, std::time(nullptr));
    draw_with(font);
    keep_new_glyphs();
    EXPECT_TRUE(kept_files().isEmpty());
}

TEST_F(KeptGlyphsTest, ADamagedKeptFileIsNotReadAndIsWrittenWholeAgain) {
    const Drawn first = draw_with(font);
    keep_new_glyphs();
    const QStringList files = kept_files();
    ASSERT_FALSE(files.isEmpty());
    QMap<QString, QByteArray> whole;
    for (const QString& name : files) {
        const QString path = glyphs_folder() + QLatin1Char('/') + name;
        whole[name] = read_file(path);
        // Cut short by one byte, and its first image's coverage scribbled over with ink.
        QByteArray damaged = whole[name].chopped(1);
        // The replacement is as long as what it covers, so the file is short by exactly the one
        // byte chopped. If the damaged file were used all the same, the ink would show in the
        // picture.
        if (damaged.size() > 600) damaged.replace(damaged.size() - 600, 500, QByteArray(500, '\xff'));
        write_file(path, damaged);
    }
    const Drawn again = draw_with(font);
    EXPECT_EQ(again.image, first.image);
    // Equal counts show that no image was taken from the damaged file, not even one whose bytes
    // were intact: its only chunk is incomplete, so none of it counts.
    EXPECT_EQ(again.read_bytes, first.read_bytes) << "every glyph read from the font";
    keep_new_glyphs();
    // Byte for byte the same, so the same glyphs drawn in the same order must give the same file;
    // anything that varies between runs, such as a time or a hash order, would break this.
    for (const QString& name : files) EXPECT_EQ(read_file(glyphs_folder() + QLatin1Char('/') + name), whole[name]) << name.toStdString();
}

TEST_F(KeptGlyphsTest, ADamagedImageIsDrawnAnewNotDrawnWrong) {
    const Drawn first = draw_with(font);
    keep_new_glyphs();
    const QStringList files = kept_files();
    ASSERT_EQ(files.size(), 1);
    const QString path = glyphs_folder() + QLatin1Char('/') + files.front();
    // One byte of the last image's coverage changed, the file's size and shape as they were.
    QByteArray bytes = read_file(path);
    // Coverage lies at the end of a chunk, after its records, so a byte near the end belongs to an
    // image. XOR with a nonzero value is sure to change it, whatever it was. The index still reads
    // as whole, and only the image's own check can notice.
    bytes[bytes.size() - 40] = static_cast<char>(bytes[bytes.size() - 40] ^ 0x5a);
    write_file(path, bytes);
    const Drawn again = draw_with(font);
    EXPECT_EQ(again.image, first.image);
    keep_new_glyphs();
    // The run before had to draw the damaged image from the font. This one reads little again,
    // which shows that the bad image was replaced on disk and not just passed over.
    const Drawn then = draw_with(font);
    EXPECT_EQ(then.image, first.image);
    EXPECT_LE(then.read_bytes + 3 * 16384, first.read_bytes) << "the file was written whole again";
}

TEST_F(KeptGlyphsTest, ARunThatDrawsNewGlyphsAppendsThemWithoutWritingTheFileAgain) {
    draw_with(font, QStringLiteral("山河"));
    keep_new_glyphs();
    const QStringList files = kept_files();
    ASSERT_EQ(files.size(), 1);
    const QString path = glyphs_folder() + QLatin1Char('/') + files.front();
    const QByteArray before = read_file(path);
    struct stat was {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &was), 0);

    // Two of these four characters are already kept and two are new, and the known ones come last,
    // so the order of drawing differs from the order in the file.
    draw_with(font, QStringLiteral("故人山河"));
    keep_new_glyphs();
    const QByteArray after = read_file(path);
    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
    // A file written elsewhere and renamed over the old one would have another inode number.
    // Together with the unchanged beginning checked below, this tells appending from replacing.
    EXPECT_EQ(now.st_ino, was.st_ino) << "the same file";
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.left(before.size()), before) << "what it held stays as it was";

    // Needs images from both chunks, the first run's and the appended one's, in one picture.
    const Drawn kept = draw_with(font, QStringLiteral("山河故人"));
    const QString fresh = write_file(work.filePath("copy.ttc"), read_file(UKAI));
    EXPECT_EQ(kept.image, draw_with(fresh, QStringLiteral("山河故人")).image);
}

TEST_F(KeptGlyphsTest, TheFolderKeepsTheMostRecentlyWrittenFiles) {
    ASSERT_TRUE(QDir().mkpath(glyphs_folder()));
    const std::time_t now = std::time(nullptr);
    // The three-digit numbers make order by name the same as order by age. The content is no valid
    // kept file, so the clearing has to go by date alone.
    for (int i = 0; i < KeptGlyphs::MAX_FILES + 20; ++i) {
        const QString path = glyphs_folder() + QStringLiteral("/old%1.glyphs").arg(i, 3, 10, QLatin1Char('0'));
        write_file(path, "x");
        set_modified(path, now - 10000 + i);  // old000 is the oldest
    }
    draw_with(font);
    keep_new_glyphs();
    const QStringList files = kept_files();
    EXPECT_EQ(files.size(), KeptGlyphs::MAX_FILES);
    const auto fresh = std::count_if(files.begin(), files.end(), [](const QString& f) { return !f.startsWith(QStringLiteral("old")); });
    // With one fresh file there are MAX_FILES + 21 in all, so old000 to old020 go and old021 is
    // the first left.
    ASSERT_GE(fresh, 1) << "the file just written stays";
    // The oldest went: 20 beyond the limit, and one more for each file just written.
    const auto first_left = 20 + static_cast<int>(fresh);
    EXPECT_FALSE(files.contains(QStringLiteral("old%1.glyphs").arg(first_left - 1, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(files.contains(QStringLiteral("old%1.glyphs").arg(first_left, 3, 10, QLatin1Char('0'))));
}

TEST_F(KeptGlyphsTest, AFullFileLetsGoFirstOfWhatTheLastRunDidNotUse) {
    const QString folder = work.filePath("kept");
    const std::string head = "title-sticker glyphs\t2\nfont\tnone\n";
    // The rectangle is 1024 by 1024 pixels at one byte each, exactly 1 MiB. Filling it with one
    // value makes a mixed-up image easy to tell.
    const auto megabyte_of = [](std::uint8_t v) {
        Mask m(PixelRect{0, -1024, 1024, 0});
        std::fill(m.px.begin(), m.px.end(), v);
        return m;
    };
    // The number of such images that just fill a file. It has to stay below 100, since glyph 100
    // is used further down as one the file does not hold yet.
    constexpr int full = static_cast<int>(KeptGlyphs::MAX_COVERAGE_BYTES >> 20);
    {
        // Each run is an object in a block of its own, so the next one can know only what keep
        // wrote to the folder.
        KeptGlyphs run(folder, QStringLiteral("face"), head);
        for (int g = 1; g <= full; ++g) run.add_image(static_cast<std::uint32_t>(g), 2, megabyte_of(static_cast<std::uint8_t>(g)));
        run.keep();
    }
    {
        KeptGlyphs run(folder, QStringLiteral("face"), head);
        // Asking for glyph 3 is what marks it as used in this run. Glyph 100 then takes the file
        // one image over its limit, and something unused has to go.
        ASSERT_TRUE(run.image(3, 2));
        run.add_image(100, 2, megabyte_of(100));
        run.keep();
    }
    KeptGlyphs next(folder, QStringLiteral("face"), head);
    for (const int g : {3, 100, 1, full - 1}) {
        const std::optional<Mask> m = next.image(static_cast<std::uint32_t>(g), 2);
        ASSERT_TRUE(m) << g;
        const Mask want = megabyte_of(static_cast<std::uint8_t>(g));
        EXPECT_EQ(m->rect, want.rect) << g;
        EXPECT_TRUE(m->px == want.px) << g;
    }
    // Among the unused, the earlier ones stay and the last is dropped. Were full 64, the file
    // would end up with 1 to 63 and 100.
    EXPECT_FALSE(next.image(static_cast<std::uint32_t>(full), 2)) << "the last one the run did not use";
    EXPECT_FALSE(next.image(3, 0)) << "another stroke width";
}

// Kept files as any bytes may make them: records with their checks, as zlib's CRC-32 gives it.
QByteArray record(std::uint32_t glyph, std::int32_t stroke, PixelRect r, const QByteArray& coverage = {}) {
    QByteArray out;
    for (const std::uint32_t v : {glyph, static_cast<std::uint32_t>(stroke), static_cast<std::uint32_t>(r.x0),
                                  static_cast<std::uint32_t>(r.y0), static_cast<std::uint32_t>(r.x1), static_cast<std::uint32_t>(r.y1)})
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData()), static_cast<uInt>(out.size()));
    // For a record without coverage the length is 0 and the pointer is still not null, so zlib
    // returns the check of the numbers unchanged.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(coverage.constData()), static_cast<uInt>(coverage.size()));
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return out;
}

// Serves a byte array as if it were a file. The lambda holds its own copy, so it may outlive the
// argument. A read past the end fails as a whole and leaves the target untouched, with no partial
// result.
ReadAt from(const QByteArray& bytes) {
    return [bytes](std::uint64_t offset, std::size_t length, char* into) {
        if (offset + length > static_cast<std::uint64_t>(bytes.size())) return false;
        std::copy_n(bytes.constData() + offset, length, into);
        return true;
    };
}

std::optional<KeptGlyphIndex> index_of(const QByteArray& file, const std::string& head) {
    return read_kept_glyph_index(head, static_cast<std::uint64_t>(file.size()), from(file));
}

TEST(KeptGlyphIndex, ReadsTheWholeChunksOfAFileUnderItsOwnHead) {
    const std::string head = "title-sticker glyphs\t2\nfont\tx\n";
    const QByteArray three("\x01\x02\x03\x04\x05\x06", 6), one("\xff", 1), other("\x80", 1);
    // A run's chunk: an image of 2×3 pixels and a glyph's bounds; a later run's: an image of 1×1.
    const QByteArray first = QByteArray("glyphs\t2\n") + record(7, 4, {-1, -2, 1, 1}, three) + record(7, -1, {-5, -5, 5, 5}) + three;
    const QByteArray second = QByteArray("glyphs\t1\n") + record(9, 0, {0, 0, 1, 1}, one) + one;
    const QByteArray good = QByteArray::fromStdString(head) + first + second;
    const auto index = index_of(good, head);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->chunks, 2);
    EXPECT_TRUE(index->whole);
    ASSERT_EQ(index->records.size(), 3u);
    const std::uint64_t data = head.size() + 9 + 2 * 28;
    EXPECT_EQ(index->records[0].offset, data);
    EXPECT_EQ(index->records[0].rect, (PixelRect{-1, -2, 1, 1}));
    EXPECT_EQ(index->records[1].stroke, -1);
    EXPECT_EQ(index->records[2].offset, data + 6 + 9 + 28);
    const std::optional<Mask> image = kept_glyph_coverage(index->records[0], from(good));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rect, (PixelRect{-1, -2, 1, 1}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image->px.data()), 6), three);
    QByteArray scribbled = good;
    scribbled[static_cast<qsizetype>(data + 2)] = 'x';
    EXPECT_FALSE(kept_glyph_coverage(index->records[0], from(scribbled))) << "coverage that fails its check";
    // The check is per image, so damage to one does not cost the others.
    EXPECT_TRUE(kept_glyph_coverage(index->records[2], from(scribbled)));

    // Whole chunks before something cut short or broken are read; what follows them is not.
    const struct {
        const char* name;
        QByteArray bytes;
        int chunks;
    } partly[] = {
        {"a chunk being appended", good.chopped(1), 1},
        {"more after the last image", good + "x", 2},
        {"a chunk with an image that fails its check", QByteArray::fromStdString(head) + first +
                                                           QByteArray("glyphs\t1\n") + record(9, 0, {0, 0, 1, 1}, other) + one,
         2},
    };
    for (const auto& c : partly) {
        const auto read = index_of(c.bytes, head);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->chunks, c.chunks) << c.name;
        // Only the third row is whole: reading the index does not look at coverage, so an image
        // with a wrong check is found later, when it is asked for. The row is picked by its name,
        // so renaming it means changing this line too.
        EXPECT_EQ(read->whole, std::string_view(c.name) == "a chunk with an image that fails its check") << c.name;
    }
    QByteArray bad_bounds = good;
    // Skips the head, the count line, the first record, and the glyph and stroke of the second.
    // The low byte changes x0 from -5 to -136, still a proper rectangle, so only the check can
    // reveal it. Bounds have no coverage to be checked later, hence the check while the index is
    // read.
    bad_bounds[static_cast<qsizetype>(head.size() + 9 + 28 + 8)] = 'x';  // the bounds' x0
    const auto without = index_of(bad_bounds, head);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->records.size(), 2u) << "bounds that fail their check are left out";

    const QByteArray h = QByteArray::fromStdString(head);
    // Here not even the first chunk can be used, so there is no index at all rather than an empty
    // one. The records carry correct checks, so a bad number in them has to be caught by its
    // value. In the last row the width would be 4294966000, beyond the 2147483647 a signed 32-bit
    // number holds.
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"another head", QByteArray("title-sticker glyphs\t2\nfont\ty\n") + first + second},
        {"the first chunk cut short", h + first.chopped(1)},
        {"its index cut short", h + first.left(9 + 40)},
        {"no chunk", h},
        {"no count", h + "glyphs\t\n"},
        {"a count that is no number", h + "glyphs\t2x\n" + first.mid(9)},
        {"too many records", h + "glyphs\t99999999\n"},
        {"a stroke below -1", h + "glyphs\t1\n" + record(1, -2, {0, 0, 1, 1})},
        {"an image turned inside out", h + "glyphs\t1\n" + record(1, 0, {2, 0, 1, 1})},
        {"an image larger than any glyph", h + "glyphs\t1\n" + record(1, 0, {0, 0, 1 << 15, 1})},
        // Found by fuzzing: sides that overflow when taken.
        {"an image whose sides overflow", h + "glyphs\t1\n" + record(1, 0, {-2147483000, -5, 2147483000, 5})},
    };
    for (const auto& c : refused) EXPECT_FALSE(index_of(c.bytes, head)) << c.name;
}

}  // namespace
}  // namespace lt
