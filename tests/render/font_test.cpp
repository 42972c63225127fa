#include "render/compose.h"
#include "render/font.h"
#include "settings/form_init.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace lt;

namespace {

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Sets or unsets WINDIR for one test and puts the old state back.
class WindirGuard {
public:
    explicit WindirGuard(std::optional<QByteArray> value) : had_(qEnvironmentVariableIsSet("WINDIR")), old_(qgetenv("WINDIR")) {
        if (value) qputenv("WINDIR", *value);
        else qunsetenv("WINDIR");
    }
    ~WindirGuard() {
        if (had_) qputenv("WINDIR", old_);
        else qunsetenv("WINDIR");
    }

private:
    bool had_;
    QByteArray old_;
};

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
    EXPECT_EQ(try_windows_font({"STKAITI.TTF", "SIMHEI.TTF"}), dir.path() + "/Fonts/SIMHEI.TTF");
    EXPECT_EQ(try_windows_font({"SIMSUN.TTC"}), std::nullopt);
}

TEST(TryWindowsFont, UnsetWindirMeansCWindowsAndEmptyMeansRelativeFonts) {
    QTemporaryDir dir;
    CwdGuard cwd(dir.path());
    test::write_file(dir.filePath("C:\\Windows/Fonts/SIMKAI.TTF"), "x");
    test::write_file(dir.filePath("Fonts/SIMSUN.TTC"), "x");
    {
        WindirGuard env(std::nullopt);
        EXPECT_EQ(try_windows_font({"SIMKAI.TTF"}), QStringLiteral("C:\\Windows/Fonts/SIMKAI.TTF"));
        EXPECT_EQ(try_windows_font({"SIMSUN.TTC"}), std::nullopt);
    }
    {
        WindirGuard env{QByteArray()};
        EXPECT_EQ(try_windows_font({"SIMKAI.TTF", "SIMSUN.TTC"}), QStringLiteral("Fonts/SIMSUN.TTC"));
    }
}

TEST(LoadFont, MissingOrEmptyPathFallsBackToTheInstalledKaiFace) {
    const auto cjk = find_system_cjk_font();
    ASSERT_TRUE(cjk.has_value());
    // AR PL UKai's first face is the Simplified Chinese one.
    EXPECT_EQ(*cjk, (FontLocation{UKAI, 0}));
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
    EXPECT_THROW(load_font(dir.path(), 40), RenderError);
}

TEST(LoadFont, WindowsFallbackComesBeforeInstalledFontsAndItsFailureReachesTheCaller) {
    QTemporaryDir dir;
    WindirGuard env(dir.path().toUtf8());
    const QString simhei = test::write_file(dir.filePath("Fonts/SIMHEI.TTF"), file_bytes(ZENHEI));
    EXPECT_EQ(load_font(QString(), 30).location(), (FontLocation{simhei, 0}));
    test::write_file(dir.filePath("Fonts/SIMKAI.TTF"), "broken");
    EXPECT_THROW(load_font(QString(), 30), RenderError);
}

TEST(LoadFont, WithoutAnyCjkFontTheDefaultFontKeepsItsOwnSize) {
    const Font f = load_font_with(QString(), 77, [] { return std::nullopt; });
    EXPECT_EQ(f.pixel_size(), DEFAULT_FONT_SIZE);
    EXPECT_EQ(f.location(), find_default_font());
}

TEST(LoadFont, ReusesAFaceUntilItsFileChanges) {
    QTemporaryDir dir;
    const QString path = test::write_file(dir.filePath("mine.ttc"), file_bytes(ZENHEI));
    const Font a = load_font(path, 40);
    EXPECT_EQ(load_font(path, 40), a);
    EXPECT_NE(load_font(path, 41), a);
    test::write_file(path, "no longer a font");
    EXPECT_THROW(load_font(path, 40), RenderError);
}

TEST(LoadFont, ABadMainFontFailsCompositionEvenWithTheMainTitleOff) {
    QTemporaryDir dir;
    FormValues form = default_form_values();
    form.set_text("var_main_font", test::write_file(dir.filePath("bad.ttf"), "xx"));
    form.set_flag("var_draw_main", false);
    EXPECT_THROW(_compose_overlay(form, QStringLiteral("标题")), RenderError);
    form.set_text("var_main_font", dir.filePath("missing.ttf"));
    EXPECT_NO_THROW(_compose_overlay(form, QStringLiteral("标题")));
}
