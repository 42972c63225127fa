// fontconfig's answer kept between runs: used again exactly while every file and folder it came
// from, the environment and the versions stand as they were; any change, a damaged file or a
// configuration changed a moment ago sends the run back to fontconfig.

#include "render/font_answers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace lt {
namespace {

using test::write_file;

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// Sets an environment variable (or unsets it) for one scope.
class EnvGuard {
public:
    // The old state is read before set() changes it. had_ is kept apart from old_ because a
    // variable set to an empty value and an unset one both read as empty, yet must be restored
    // differently.
    EnvGuard(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        set(std::move(value));
    }
    ~EnvGuard() { set(had_ ? std::optional<QByteArray>(old_) : std::nullopt); }
    void set(std::optional<QByteArray> value) {
        if (value) qputenv(name_, *value);
        else qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the callers here pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Sets the access and modification times of the entry itself. Without AT_SYMLINK_NOFOLLOW the call
// would go through the link in the font folder and try to date the system's own font file.
void set_modified(const QString& path, std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

// A font configuration of its own in a scratch folder: a font folder holding the Kai face (as a
// link), a second configured folder that does not exist yet, and a home folder. Everything is
// dated an hour back, as a configuration that has stood for a while.
class FontAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(path("fonts")));
        ASSERT_TRUE(QDir().mkpath(path("home")));
        ASSERT_TRUE(QFile::link(UKAI, path("fonts/ukai.ttc")));
        write_file(conf(), QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                          "<fontconfig>\n<dir>%1</dir>\n<dir>%2</dir>\n<cachedir>%3</cachedir>\n"
                                          "</fontconfig>\n")
                               .arg(path("fonts"), path("more"), path("fc-cache"))
                               .toUtf8());
        // The environment names the same file the configuration below is loaded from, so both
        // agree when an answer is kept.
        fontconfig_file.set(QFile::encodeName(conf()));
        // A separate configuration object leaves the process's current one alone. It has to be
        // parsed before its fonts can be built.
        config = FcConfigCreate();
        ASSERT_TRUE(FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(QFile::encodeName(conf()).constData()), FcTrue));
        ASSERT_TRUE(FcConfigBuildFonts(config));
        // This comes last, because each file or folder made above gives its parent folder a fresh
        // time, and a configuration that looks just changed is not kept.
        age_everything();
    }
    void TearDown() override {
        // SetUp may stop at a failed check before the configuration exists, and the pointer is
        // then still null.
        if (config) FcConfigDestroy(config);
    }

    QString path(const QString& rel) const { return work.filePath(rel); }
    QString conf() const { return path("fonts.conf"); }
    // Apart from the configuration: writing it changes no folder the answer came from.
    QString answers() const { return kept_in.filePath("title-sticker/installed-fonts"); }

    void age_everything() {
        const std::time_t hour_ago = std::time(nullptr) - 3600;
        // Hidden entries are included because some tests put dot files in the home folder.
        QDirIterator it(work.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) set_modified(it.next(), hour_ago);
        // The iterator does not return the folder it starts from, so that one is dated separately.
        set_modified(work.path(), hour_ago);
    }

    // The folders are declared first because the members below build paths from work. Destruction
    // runs the other way, so the environment is restored before the folders are deleted.
    QTemporaryDir work, kept_in;
    // Two faces of one collection file, so an answer has to carry the face index as well as the
    // path.
    const std::vector<FontLocation> kai{{path("fonts/ukai.ttc"), 0}, {path("fonts/ukai.ttc"), 1}};
    EnvGuard home{"HOME", QFile::encodeName(path("home"))};
    // With this unset, the user's configuration folder is the one under the scratch home, not one
    // from the real environment.
    EnvGuard user_config{"XDG_CONFIG_HOME", std::nullopt};
    // Only remembers the old value and clears it; SetUp sets it once the file is written.
    EnvGuard fontconfig_file{"FONTCONFIG_FILE", std::nullopt};
    FcConfig* config = nullptr;
};

TEST_F(FontAnswersTest, AnAnswerIsUsedAgainWhileNothingItCameFromChanged) {
    keep_cjk_fonts(answers(), config, kai);

    ASSERT_TRUE(QFile::exists(answers()));
    EXPECT_EQ(kept_cjk_fonts(answers()), kai);
    // The second reading would fail if the first had altered something the answer depends on.
    EXPECT_EQ(kept_cjk_fonts(answers()), kai);  // reading it changes nothing
}

TEST_F(FontAnswersTest, AnyChangeToWhatTheAnswerCameFromSendsTheRunBackToFontconfig) {
    // Fixed once for all cases; a minute before it is still much later than the hour-old date the
    // file was given.
    const std::time_t now = std::time(nullptr);
    // Each entry changes one thing only: a file, a folder's contents, a path that did not exist
    // before, or an environment variable.
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"the configuration file rewritten",
         [&] { write_file(conf(), test::read_file(conf()).replace("</fontconfig>", "<!-- -->\n</fontconfig>")); }},
        {"the configuration file's time moved only", [&] { set_modified(conf(), now - 60); }},
        {"a font added to a font folder", [&] { QFile::link(ZENHEI, path("fonts/wqy-zenhei.ttc")); }},
        {"a font removed from a font folder", [&] { QFile::remove(path("fonts/ukai.ttc")); }},
        {"a configured font folder appearing", [&] { QDir().mkpath(path("more")); }},
        {"a file added beside the configuration", [&] { write_file(path("local.conf"), "<fontconfig/>\n"); }},
        {"the user's own fontconfig file appearing",
         [&] { write_file(path("home/.config/fontconfig/fonts.conf"), "<fontconfig/>\n"); }},
        {"the user's old-style fonts.conf appearing", [&] { write_file(path("home/.fonts.conf"), "<fontconfig/>\n"); }},
        {"another configuration file named", [&] { qputenv("FONTCONFIG_FILE", QFile::encodeName(path("other.conf"))); }},
        {"another user configuration folder named", [&] { qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("cfg"))); }},
        {"another home", [&] { qputenv("HOME", QFile::encodeName(path("fonts"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // These two have values from the fixture and are put back after the change.
        // XDG_CONFIG_HOME starts unset, so unsetting it is enough.
        const QByteArray fc_file = qgetenv("FONTCONFIG_FILE"), home_now = qgetenv("HOME");
        keep_cjk_fonts(answers(), config, kai);
        // Shows that the answer is good before the change. Otherwise something left over from the
        // case before could cause the refusal expected below.
        ASSERT_EQ(kept_cjk_fonts(answers()), kai);

        c.make();

        EXPECT_EQ(kept_cjk_fonts(answers()), std::nullopt);
        qputenv("FONTCONFIG_FILE", fc_file);
        qputenv("HOME", home_now);
        qunsetenv("XDG_CONFIG_HOME");
        // Matters only after the case that removed the link; where the link still exists the call
        // fails and changes nothing.
        QFile::link(UKAI, path("fonts/ukai.ttc"));
        // Removes whatever a case may have added, folders with their contents and files singly.
        // Most of these paths are absent in a given round, and failing to remove them does no
        // harm.
        for (const char* added : {"fonts/wqy-zenhei.ttc", "local.conf", "home/.config", "home/.fonts.conf", "more"})
            QDir(path(added)).exists() ? (void)QDir(path(added)).removeRecursively() : (void)QFile::remove(path(added));
        // The clean-up itself gave folders new times, so they are aged again before the next
        // answer is kept. The rewritten configuration file stays as it is and becomes part of the
        // next starting state.
        age_everything();
    }
}

TEST_F(FontAnswersTest, AConfigurationChangedAMomentAgoIsNotKept) {
    // Everything else remains an hour old, so this one fresh time is what keeps the answer from
    // being written.
    set_modified(conf(), std::time(nullptr));

    keep_cjk_fonts(answers(), config, kai);

    EXPECT_FALSE(QFile::exists(answers()));
    EXPECT_EQ(kept_cjk_fonts(answers()), std::nullopt);
}

TEST_F(FontAnswersTest, ADamagedOrForeignFileIsNotUsed) {
    keep_cjk_fonts(answers(), config, kai);
    // Each damaged version is made from a real answer by one small change, so a refusal can be put
    // down to that change.
    const QByteArray good = test::read_file(answers());
    ASSERT_FALSE(good.isEmpty());
    // The file cut after a whole line has only well-formed lines left, so just the missing last
    // face and end line give it away. The index cases alter the second face: -1, 65536 and 1x must
    // each be refused.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.left(good.size() / 2)},
        {"cut after a whole line", good.left(good.lastIndexOf("face\t"))},
        {"not text", "\x89PNG\r\n"},
        {"another program version", QByteArray(good).replace("program\t", "program\t0.")},
        {"another format", QByteArray(good).replace("installed fonts\t2\n", "installed fonts\t3\n")},
        {"a face index out of range", QByteArray(good).replace("face\t1\t", "face\t-1\t")},
        {"a face index too large", QByteArray(good).replace("face\t1\t", "face\t65536\t")},
        {"a face index that is no number", QByteArray(good).replace("face\t1\t", "face\t1x\t")},
        {"a line of another kind", QByteArray(good).replace("source\t", "sauce\t")},
        {"a source after the faces", QByteArray(good).replace("end\n", "source\tmissing\t/x\nend\n")},
        {"more after the end", good + "face\t0\t/x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // If a replacement did not find its text, the bytes would still be the good answer and the
        // case would test nothing.
        ASSERT_NE(c.bytes, good);
        write_file(answers(), c.bytes);
        EXPECT_EQ(kept_cjk_fonts(answers()), std::nullopt);
    }
    // An empty path, which is what font_answers_file() gives without a home, and a file that does
    // not exist both mean no kept answer.
    EXPECT_EQ(kept_cjk_fonts(QString()), std::nullopt);
    EXPECT_EQ(kept_cjk_fonts(path("nothing-here.json")), std::nullopt);
}

TEST_F(FontAnswersTest, TheAnswerFileIsInTheUsersCacheFolder) {
    {
        // The inner scope restores the variable before the next cases set their own value.
        EnvGuard cache("XDG_CACHE_HOME", QByteArray("/var/tmp/c"));
        EXPECT_EQ(font_answers_file(), QStringLiteral("/var/tmp/c/title-sticker/installed-fonts"));
    }
    // An unset variable and a relative path are treated alike: the file goes under .cache in the
    // home folder.
    for (const std::optional<QByteArray>& unusable : {std::optional<QByteArray>(), std::optional<QByteArray>("relative")}) {
        EnvGuard cache("XDG_CACHE_HOME", unusable);
        EXPECT_EQ(font_answers_file(), path("home/.cache/title-sticker/installed-fonts"));
    }
    // With neither a cache folder nor a home there is nowhere to keep the file, and the path is
    // empty.
    EnvGuard cache("XDG_CACHE_HOME", std::nullopt);
    EnvGuard no_home("HOME", std::nullopt);
    EXPECT_EQ(font_answers_file(), QString());
}

}  // namespace
}  // namespace lt
