/*
 * Checks how a font path becomes a face that can draw: which file is picked, when a face is
 * reused, and which files are refused with what message. An empty or missing path goes to the
 * Windows font folder, then to the installed CJK fonts, then to a default font, while an existing
 * file that is no font raises RenderError. Tests that damage or replace a font work on copies in
 * temporary folders. WINDIR and the working folder belong to the whole process, so guards restore
 * them at the end of a scope.
 */
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/font_face.h"
#include "render/text_layout.h"
#include "settings/form_init.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

using namespace lt;

namespace {

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Sets or unsets WINDIR for one test and puts the old state back.
class WindirGuard {
public:
    // Both members are filled before the body runs, so they hold the state from before the change.
    // std::nullopt unsets the variable; an empty array sets it to empty.
    explicit WindirGuard(std::optional<QByteArray> value) : had_(qEnvironmentVariableIsSet("WINDIR")), old_(qgetenv("WINDIR")) {
        if (value) qputenv("WINDIR", *value);
        else qunsetenv("WINDIR");
    }
    ~WindirGuard() {
        if (had_) qputenv("WINDIR", old_);
        else qunsetenv("WINDIR");
    }

private:
    // Kept beside the value because qgetenv gives an empty array both for an unset and for an
    // empty variable, and the lookup treats these two differently.
    bool had_;
    QByteArray old_;
};

// Changes the working folder of the whole process until the end of the scope.
class CwdGuard {
public:
    explicit CwdGuard(const QString& dir) : old_(QDir::currentPath()) { QDir::setCurrent(dir); }
    ~CwdGuard() { QDir::setCurrent(old_); }

private:
    QString old_;
};

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(TryWindowsFont, LooksInFontsUnderWindir) {
    QTemporaryDir dir;
    test::write_file(dir.filePath("Fonts/SIMHEI.TTF"), "x");
    WindirGuard env(dir.path().toUtf8());
    // The first name is absent, so the second is returned. The lookup goes by file name alone: the
    // file holds just "x".
    EXPECT_EQ(try_windows_font({"STKAITI.TTF", "SIMHEI.TTF"}), dir.path() + "/Fonts/SIMHEI.TTF");
    EXPECT_EQ(try_windows_font({"SIMSUN.TTC"}), std::nullopt);
}

TEST(TryWindowsFont, UnsetWindirMeansCWindowsAndEmptyMeansRelativeFonts) {
    QTemporaryDir dir;
    // Declared after the temporary folder and so destroyed before it: the process leaves the
    // folder before it is deleted.
    CwdGuard cwd(dir.path());
    // On Linux a colon and a backslash are ordinary characters in a name, so this makes a folder
    // called "C:\Windows" inside the working folder.
    test::write_file(dir.filePath("C:\\Windows/Fonts/SIMKAI.TTF"), "x");
    test::write_file(dir.filePath("Fonts/SIMSUN.TTC"), "x");
    {
        WindirGuard env(std::nullopt);
        EXPECT_EQ(try_windows_font({"SIMKAI.TTF"}), QStringLiteral("C:\\Windows/Fonts/SIMKAI.TTF"));
        // SIMSUN.TTC lies only in the relative Fonts folder, which an unset WINDIR must not reach.
        EXPECT_EQ(try_windows_font({"SIMSUN.TTC"}), std::nullopt);
    }
    {
        // An optional holding an empty array, so WINDIR is set but empty. With round brackets this
        // line would declare a function.
        WindirGuard env{QByteArray()};
        EXPECT_EQ(try_windows_font({"SIMKAI.TTF", "SIMSUN.TTC"}), QStringLiteral("Fonts/SIMSUN.TTC"));
    }
}

TEST(LoadFont, MissingOrEmptyPathFallsBackToTheInstalledKaiFace) {
    const auto cjk = find_system_cjk_font();
    ASSERT_TRUE(cjk.has_value());
    // AR PL UKai's first face is the Simplified Chinese one.
    EXPECT_EQ(*cjk, (FontLocation{UKAI, 0}));
    // An empty path and a path to nothing end in the same fallback, at the size asked.
    for (const QString& path : {QString(), QStringLiteral("/no/such/font.ttf")}) {
        const Font f = load_font(path, 50);
        EXPECT_EQ(f.location(), *cjk);
        EXPECT_EQ(f.pixel_size(), 50);
    }
}

TEST(LoadFont, AFontNamedByPathGivesItsFirstFace) {
    const Font f = load_font(ZENHEI, 40);
    EXPECT_EQ(f.location(), (FontLocation{ZENHEI, 0}));
    EXPECT_EQ(f.pixel_size(), 40);
}

TEST(LoadFont, AnExistingFileOrFolderThatIsNoFontFails) {
    QTemporaryDir dir;
    const QString text = test::write_file(dir.filePath("notes.ttf"), "not a font at all");
    EXPECT_THROW(load_font(text, 40), RenderError);
    // A folder exists, so it counts as a bad font and not as a missing one.
    EXPECT_THROW(load_font(dir.path(), 40), RenderError);
}

TEST(LoadFont, WindowsFallbackComesBeforeInstalledFontsAndItsFailureReachesTheCaller) {
    QTemporaryDir dir;
    WindirGuard env(dir.path().toUtf8());
    const QString simhei = test::write_file(dir.filePath("Fonts/SIMHEI.TTF"), file_bytes(ZENHEI));
    EXPECT_EQ(load_font(QString(), 30).location(), (FontLocation{simhei, 0}));
    // SIMHEI.TTF still loads, yet the call now throws: SIMKAI.TTF is tried before it, and a broken
    // find is not passed over for the next name.
    test::write_file(dir.filePath("Fonts/SIMKAI.TTF"), "broken");
    EXPECT_THROW(load_font(QString(), 30), RenderError);
}

TEST(LoadFont, WithoutAnyCjkFontTheDefaultFontKeepsItsOwnSize) {
    // The finder passed in plays a machine with no CJK font. The 77 asked for is ignored in favour
    // of the default size.
    const Font f = load_font_with(QString(), 77, [] { return std::nullopt; });
    EXPECT_EQ(f.pixel_size(), DEFAULT_FONT_SIZE);
    EXPECT_EQ(f.location(), find_default_font());
}

TEST(LoadFont, ReusesAFaceUntilItsFileChanges) {
    QTemporaryDir dir;
    const QString path = test::write_file(dir.filePath("mine.ttc"), file_bytes(ZENHEI));
    const Font a = load_font(path, 40);
    EXPECT_EQ(load_font(path, 40), a);
    // The size is part of a font's identity: the same face at 41 is not equal to the one at 40.
    EXPECT_NE(load_font(path, 41), a);
    test::write_file(path, file_bytes(UKAI));
    const Font b = load_font(path, 40);
    EXPECT_NE(b, a);
    EXPECT_EQ(load_font(path, 40), b);
    // A change that is no font goes on with the face read before and says so.
    take_font_notices();
    test::write_file(path, "no longer a font");
    // The face kept is the last one that loaded, b from the Kai bytes, not a from the first
    // content.
    EXPECT_EQ(load_font(path, 40), b);
    EXPECT_EQ(take_font_notices(),
              QStringList{QStringLiteral("字体文件已改变且无法读取：%1，继续使用之前读取的字体。").arg(path)});
}

// A font is read as a title needs it: its tables and the glyphs drawn, not the whole file.
TEST(LoadFont, ATitleReadsOnlyTheTablesAndGlyphsItDraws) {
    QTemporaryDir dir;
    const QString path = test::write_file(dir.filePath("mine.ttc"), file_bytes(UKAI));
    const Font f = load_font(path, 120);
    Image img(700, 200);
    draw_text_with_shadow(img, {10, 10}, QStringLiteral("澜亭字幕"), f, Rgba{0, 0, 0, 255});
    // Makes sure something was drawn; a font that drew nothing would pass the limit below for the
    // wrong reason.
    ASSERT_TRUE(std::any_of(img.data(), img.data() + img.byte_size(), [](std::uint8_t v) { return v != 0; }));
    // The limit is 2 MiB, 2 << 20 = 2097152 bytes, counted by the file object the face reads
    // through.
    EXPECT_LT(f.face().file()->read_bytes(), std::uint64_t{2} << 20) << "of " << QFileInfo(path).size() << " bytes";
}

TEST(LoadFont, ABadMainFontFailsCompositionEvenWithTheMainTitleOff) {
    QTemporaryDir dir;
    FormValues form = default_form_values();
    form.set_text("var_main_font", test::write_file(dir.filePath("bad.ttf"), "xx"));
    form.set_flag("var_draw_main", false);
    EXPECT_THROW(_compose_overlay(form, QStringLiteral("标题")), RenderError);
    form.set_text("var_main_font", dir.filePath("missing.ttf"));
    // A missing file is no error here, because the loader falls back to another font.
    EXPECT_NO_THROW(_compose_overlay(form, QStringLiteral("标题")));
}

namespace {

// The font's tables wrapped, uncompressed, in a WOFF file: FreeType reads it, HarfBuzz's own
// reader does not.
QByteArray as_woff(const QByteArray& sfnt) {
    // Font files are big-endian. The quint8 casts stop bytes above 0x7F from being sign-extended
    // where char is signed.
    auto u16 = [&](int at) { return (quint8(sfnt[at]) << 8) | quint8(sfnt[at + 1]); };
    auto u32 = [&](int at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    auto put32 = [](QByteArray& b, quint32 v) {
        for (int s = 24; s >= 0; s -= 8) b.append(char((v >> s) & 0xFF));
    };
    auto put16 = [](QByteArray& b, quint16 v) {
        b.append(char(v >> 8));
        b.append(char(v & 0xFF));
    };
    const int n = u16(4);
    quint32 sfnt_size = 12 + 16 * n;
    // Each table length is rounded up to a multiple of four: 5 becomes (5 + 3) & ~3 = 8.
    for (int i = 0; i < n; ++i) sfnt_size += (u32(12 + 16 * i + 12) + 3) & ~3u;
    QByteArray dir, data;
    // Table data starts after the 44-byte header and 20 bytes for each directory entry; with 10
    // tables the first is at 244.
    quint32 offset = 44 + 20 * n;
    for (int i = 0; i < n; ++i) {
        const int rec = 12 + 16 * i;
        const quint32 len = u32(rec + 12);
        dir.append(sfnt.mid(rec, 4));
        put32(dir, offset);
        // Stored and original length are equal, which marks the table as uncompressed. Both leave
        // out the padding added below.
        put32(dir, len);
        put32(dir, len);
        put32(dir, u32(rec + 4));
        QByteArray table = sfnt.mid(int(u32(rec + 8)), int(len));
        while (table.size() % 4) table.append('\0');
        data += table;
        // Advances by the padded size, so each table starts on a four-byte boundary and the final
        // offset is the size of the whole file.
        offset += table.size();
    }
    QByteArray out("wOFF");
    put32(out, u32(0));
    put32(out, offset);
    put16(out, quint16(n));
    put16(out, 0);
    put32(out, sfnt_size);
    put16(out, 1);
    put16(out, 0);
    // Five zero fields: no metadata block and no private block.
    for (int i = 0; i < 5; ++i) put32(out, 0);
    return out + dir + data;
}

}  // namespace

TEST(LoadFont, OnlyRegularFilesAreOpenedAndOthersSayWhatThePathIs) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.ttf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* kind;
    };
    // Each path exists but has no font data of fixed size to read, so the message has to name its
    // kind.
    for (const Case& c : {Case{fifo, "命名管道"}, Case{dir.path(), "文件夹"}, Case{QStringLiteral("/dev/zero"), "设备"}}) {
        try {
            load_font(c.path, 40);  // a pipe must not wait for a writer
            ADD_FAILURE() << c.kind;
        } catch (const RenderError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("无法加载字体：%1（%2，不是普通文件）").arg(c.path, QString::fromUtf8(c.kind)));
        }
    }
}

TEST(LoadFont, AWebFontShapesAndDrawsAsItsTrueTypeOriginal) {
    QTemporaryDir dir;
    const QString ttf = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const QString woff = test::write_file(dir.filePath("DejaVuSans.woff"), as_woff(file_bytes(ttf)));
    const QString text = QStringLiteral("Web font, AV");
    const TextBlock a = layout_text(load_font(ttf, 50), text, 0);
    const TextBlock b = layout_text(load_font(woff, 50), text, 0);
    // Stops here on a mismatch, since the loop indexes both lists by one counter.
    ASSERT_EQ(b.glyphs().size(), a.glyphs().size());
    for (std::size_t i = 0; i < a.glyphs().size(); ++i) {
        // Glyph 0 is the missing-glyph box. Without this check two fonts that both failed to map a
        // character would count as equal.
        EXPECT_NE(b.glyphs()[i].glyph, 0u);
        EXPECT_EQ(b.glyphs()[i].glyph, a.glyphs()[i].glyph);
        // "AV" is a pair that kerning usually draws together, so lost kerning would shift the x of
        // the V.
        EXPECT_EQ(b.glyphs()[i].x, a.glyphs()[i].x);  // kerning included
    }
    Image da(500, 100), db(500, 100);
    draw_text_with_shadow(da, {5, 5}, text, load_font(ttf, 50), {{255, 255, 255, 255}});
    draw_text_with_shadow(db, {5, 5}, text, load_font(woff, 50), {{255, 255, 255, 255}});
    EXPECT_EQ(da, db);
}

TEST(LoadFont, AFontWithoutOutlinesOrCharacterMapFailsToLoad) {
    QTemporaryDir dir;
    // A one-glyph BDF bitmap font: FreeType opens it, but it has neither outlines nor tables.
    const QString bdf = test::write_file(dir.filePath("tiny.bdf"),
                                         "STARTFONT 2.1\nFONT -x-tiny-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
                                         "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
                                         "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                                         "SWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\n"
                                         "ENDCHAR\nENDFONT\n");
    try {
        load_font(bdf, 40);
        ADD_FAILURE();
    } catch (const RenderError& e) {
        // The file opens as a regular file, so the message ends at the path, with no reason in
        // brackets.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法加载字体：%1").arg(bdf));
    }
}
