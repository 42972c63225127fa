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

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lt {
namespace {

using test::read_file;
using test::write_file;

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

void set_modified(const QString& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

QString glyphs_folder() { return QFileInfo(font_answers_file()).path() + QStringLiteral("/glyphs"); }

QStringList kept_files() {
    return QDir(glyphs_folder()).entryList({QStringLiteral("*.glyphs")}, QDir::Files, QDir::Name);
}

struct Drawn {
    Image image;
    std::uint64_t read_bytes = 0;
};

// A stroked title drawn with the font at path as a fresh run would: no face open before.
Drawn draw_with(const QString& path) {
    clear_font_caches();
    const Font font = load_font(path, 120);
    Drawn out{Image(620, 220), 0};
    const TextPaint paint(Rgba{250, 240, 220, 255}, TextStroke(6, Rgba{20, 10, 0, 255}), TextShadow(true, {4, 5}, 160));
    draw_text_with_shadow(out.image, {10, 10}, QStringLiteral("山河故人"), font, paint);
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
        qputenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath("cache")));
        font = write_file(work.filePath("kai.ttc"), read_file(UKAI));
        set_modified(font, std::time(nullptr) - 3600);
    }
    void TearDown() override {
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
    set_modified(font, std::time(nullptr) - 7200);
    const Drawn changed = draw_with(font);
    keep_new_glyphs();

    const QString fresh = write_file(work.filePath("hei.ttc"), read_file(ZENHEI));
    EXPECT_EQ(changed.image, draw_with(fresh).image);
    EXPECT_EQ(draw_with(font).image, changed.image) << "and kept anew under its new state";
}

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
        if (damaged.size() > 600) damaged.replace(damaged.size() - 600, 500, QByteArray(500, '\xff'));
        write_file(path, damaged);
    }
    const Drawn again = draw_with(font);
    EXPECT_EQ(again.image, first.image);
    EXPECT_EQ(again.read_bytes, first.read_bytes) << "every glyph read from the font";
    keep_new_glyphs();
    for (const QString& name : files) EXPECT_EQ(read_file(glyphs_folder() + QLatin1Char('/') + name), whole[name]) << name.toStdString();
}

TEST_F(KeptGlyphsTest, TheFolderKeepsTheMostRecentlyWrittenFiles) {
    ASSERT_TRUE(QDir().mkpath(glyphs_folder()));
    const std::time_t now = std::time(nullptr);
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
    ASSERT_GE(fresh, 1) << "the file just written stays";
    // The oldest went: 20 beyond the limit, and one more for each file just written.
    const auto first_left = 20 + static_cast<int>(fresh);
    EXPECT_FALSE(files.contains(QStringLiteral("old%1.glyphs").arg(first_left - 1, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(files.contains(QStringLiteral("old%1.glyphs").arg(first_left, 3, 10, QLatin1Char('0'))));
}

TEST_F(KeptGlyphsTest, AFullFileLetsGoFirstOfWhatTheLastRunDidNotUse) {
    const QString folder = work.filePath("kept");
    const std::string head = "title-sticker glyphs\t1\nfont\tnone\n";
    const auto megabyte_of = [](std::uint8_t v) {
        Mask m(PixelRect{0, -1024, 1024, 0});
        std::fill(m.px.begin(), m.px.end(), v);
        return m;
    };
    constexpr int full = static_cast<int>(KeptGlyphs::MAX_COVERAGE_BYTES >> 20);
    {
        KeptGlyphs run(folder, QStringLiteral("face"), head);
        for (int g = 1; g <= full; ++g) run.add_image(static_cast<std::uint32_t>(g), 2, megabyte_of(static_cast<std::uint8_t>(g)));
        run.keep();
    }
    {
        KeptGlyphs run(folder, QStringLiteral("face"), head);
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
    EXPECT_FALSE(next.image(static_cast<std::uint32_t>(full), 2)) << "the last one the run did not use";
    EXPECT_FALSE(next.image(3, 0)) << "another stroke width";
}

// The index of a kept file, as any bytes may read.
QByteArray record(std::uint32_t glyph, std::int32_t stroke, PixelRect r) {
    QByteArray out;
    for (const std::uint32_t v : {glyph, static_cast<std::uint32_t>(stroke), static_cast<std::uint32_t>(r.x0),
                                  static_cast<std::uint32_t>(r.y0), static_cast<std::uint32_t>(r.x1), static_cast<std::uint32_t>(r.y1)})
        for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

TEST(KeptGlyphIndex, ReadsOnlyAWholeFileUnderItsOwnHead) {
    const std::string head = "title-sticker glyphs\t1\nfont\tx\n";
    // Two images of 2×3 and 1×1 pixels and one glyph's bounds.
    const QByteArray index = QByteArray("glyphs\t3\n") + record(7, 4, {-1, -2, 1, 1}) + record(7, -1, {-5, -5, 5, 5}) +
                             record(9, 0, {0, 0, 1, 1});
    const QByteArray good = QByteArray::fromStdString(head) + index + QByteArray(7, '\x80');
    const auto read = read_kept_glyph_index(good, head, static_cast<std::uint64_t>(good.size()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 3u);
    const std::uint64_t data = head.size() + 9 + 3 * 24;
    EXPECT_EQ((*read)[0].offset, data);
    EXPECT_EQ((*read)[0].rect, (PixelRect{-1, -2, 1, 1}));
    EXPECT_EQ((*read)[1].stroke, -1);
    EXPECT_EQ((*read)[2].offset, data + 6);
    EXPECT_EQ(kept_glyph_index_bytes(good.left(static_cast<qsizetype>(head.size()) + 9), head), data);

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"another head", QByteArray("title-sticker glyphs\t1\nfont\ty\n") + index + QByteArray(7, '\x80')},
        {"cut short", good.chopped(1)},
        {"more after the last image", good + "x"},
        {"index cut short", QByteArray::fromStdString(head) + index.chopped(3)},
        {"no count", QByteArray::fromStdString(head) + "glyphs\t\n"},
        {"a count that is no number", QByteArray::fromStdString(head) + "glyphs\t3x\n" + index.mid(9) + QByteArray(7, '\x80')},
        {"too many records", QByteArray::fromStdString(head) + "glyphs\t99999999\n"},
        {"a stroke below -1", QByteArray::fromStdString(head) + "glyphs\t1\n" + record(1, -2, {0, 0, 1, 1})},
        {"an image turned inside out", QByteArray::fromStdString(head) + "glyphs\t1\n" + record(1, 0, {2, 0, 1, 1})},
        {"an image larger than any glyph", QByteArray::fromStdString(head) + "glyphs\t1\n" + record(1, 0, {0, 0, 1 << 15, 1})},
        // Found by fuzzing: sides that overflow when taken.
        {"an image whose sides overflow", QByteArray::fromStdString(head) + "glyphs\t1\n" +
                                              record(1, 0, {-2147483000, -5, 2147483000, 5})},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(read_kept_glyph_index(c.bytes, head, static_cast<std::uint64_t>(c.bytes.size()))) << c.name;
}

}  // namespace
}  // namespace lt
