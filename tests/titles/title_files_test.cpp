/*
 * Checks the rules for title paths and the reading and listing of title files. The tests of path
 * rules and name order compare plain text; the others make real files, links and folders in a
 * temporary folder of their own, so they depend on the file system's links and permissions.
 * Reading and listing answer failure differently: a file that cannot be read still yields its stem
 * as the main title, while a folder that cannot be listed throws ListingError, which keeps it
 * apart from an empty folder.
 */
#include "titles/title_files.h"

#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

namespace lt {
namespace {

using test::write_file;

struct PathCase {
    const char* path;
    const char* ext;
    const char* stem;
    const char* name;
    bool title;
};

TEST(TitlePathRules, ExtensionStemNameAndTitleExtension) {
    const PathCase cases[] = {
        {"/稿件/第一集.txt", ".txt", "第一集", "第一集.txt", true},
        {"/稿件/a.b.txt", ".txt", "a.b", "a.b.txt", true},
        {"/稿件/A.TXT", ".TXT", "A", "A.TXT", true},
        {"/稿件/.txt", "", ".txt", ".txt", false},
        {"/稿件/b.", "", "b.", "b.", false},
        {"/稿件.txt/readme", "", "readme", "readme", false},
        {"/稿件/z.text", ".text", "z", "z.text", false},
        {"第2集.Txt", ".Txt", "第2集", "第2集.Txt", true},
    };
    for (const auto& c : cases) {
        const QString p = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(path_extension(p), QString::fromUtf8(c.ext));
        EXPECT_EQ(file_stem(p), QString::fromUtf8(c.stem));
        EXPECT_EQ(file_name(p), QString::fromUtf8(c.name));
        EXPECT_EQ(has_title_ext(p), c.title);
    }
}

// Slashes before the file name go with it, so 稿件//第1集.txt gives 稿件, but the root keeps its slash.
// A bare name has the current folder, written as a dot, for its parent.
TEST(TitlePathRules, ParentFolderAndJoin) {
    EXPECT_EQ(parent_folder("/稿件/第1集.txt"), "/稿件");
    EXPECT_EQ(parent_folder("/第1集.txt"), "/");
    EXPECT_EQ(parent_folder("稿件//第1集.txt"), "稿件");
    EXPECT_EQ(parent_folder("第1集.txt"), ".");
    EXPECT_EQ(join_path("/稿件", "_贴片输出"), "/稿件/_贴片输出");
    EXPECT_EQ(join_path("/稿件/", "_贴片输出"), "/稿件/_贴片输出");
}

// The order shows in the third case: the quotes are the outermost characters, so trimming finds
// nothing to take. Removing them first would let the trim eat the blanks inside.
TEST(TitlePathRules, CleaningTrimsThenRemovesQuotes) {
    const std::pair<const char*, const char*> cases[] = {
        {"  \"/稿件 备份/a.txt\"\t", "/稿件 备份/a.txt"},
        {"\u3000/a.txt\n", "/a.txt"},
        {"\" /a.txt \"", " /a.txt "},  // white space inside the quotes stays
        {"\"\"", ""},
        {"   ", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(clean_path(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

struct ReadCase {
    const char* what;
    QByteArray bytes;
    QString main_title;  // null: the file's stem
    QString sub;
};

const QString kBom(QChar(0xFEFF));

TEST(ReadTitleTxt, CountedLinesOfTheFile) {
    // Some literals are split before A and B because a hex escape swallows each hex digit that
    // follows it: \xAF next to A would read as one larger number.
    const ReadCase cases[] = {
        {"empty line skipped, third line ignored", "标题\n\n副标题\n第三行\n", "标题", "副标题"},
        {"single line", "标题", "标题", ""},
        {"empty file", "", {}, ""},
        {"only blanks and line ends", " \xE3\x80\x80\n\r\n\t\xE3\x80\x80\r", {}, ""},
        {"lone CR ends lines", "甲\r乙\r丙", "甲", "乙"},
        {"CR LF ends lines", "甲\r\n\r\n乙\r\n", "甲", "乙"},
        {"ideographic spaces trimmed", "\xE3\x80\x80\xE3\x80\x80标题\xE3\x80\x80\n", "标题", ""},
        {"byte-order mark removed", "\xEF\xBB\xBF标题\n副标题", "标题", "副标题"},
        {"byte-order mark alone on the first line", "\xEF\xBB\xBF\n标题\n副标题", "标题", "副标题"},
        {"only one byte-order mark removed", "\xEF\xBB\xBF\xEF\xBB\xBF标题", kBom + "标题", ""},
        {"byte-order mark later in the file stays", "甲\n\xEF\xBB\xBF乙", "甲", kBom + "乙"},
        // With the mark the file is UTF-8 for certain: what is not valid in it is dropped.
        {"invalid bytes dropped", "\xEF\xBB\xBF标\xFF题\n\xE4\xB8副", "标题", "副"},
        {"overlong form and surrogate dropped", "\xEF\xBB\xBF\xC0\xAF" "A\n\xED\xA0\x80" "B", "A", "B"},
        {"GBK bytes of 标题 read as GB18030", "\xB1\xEA\xCC\xE2", "标题", ""},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write_file(tmp.filePath("第一集.txt"), c.bytes);
        const TitlePair got = read_title_txt(path);
        // The braces in the table make a null QString and a pair of quotes an empty one, so isNull
        // picks out the cases that expect the stem.
        EXPECT_EQ(got.main_title, c.main_title.isNull() ? QStringLiteral("第一集") : c.main_title);
        EXPECT_EQ(got.sub_title, c.sub);
    }
}

TEST(ReadTitleTxt, LongLinesAreCutAndOnlyTheFileStartIsRead) {
    QTemporaryDir tmp;
    const QString line_1200 = QString(1200, QChar(0x957F));  // 长
    // An emoji (two UTF-16 units) across the cut is left out whole.
    const QString emoji_at_cut = QString(999, QChar(u'x')) + QStringLiteral("😀yy");
    const QString path = write_file(tmp.filePath("a.txt"), line_1200.toUtf8() + "\n" + emoji_at_cut.toUtf8());
    const TitleRead r = read_title_file(path);
    EXPECT_EQ(r.titles.main_title, QString(1000, QChar(0x957F)));
    // The 999 letters leave room for one UTF-16 unit before the limit of 1000, but the emoji needs
    // two, so the title ends at 999.
    EXPECT_EQ(r.titles.sub_title, QString(999, QChar(u'x')));
    EXPECT_TRUE(r.main_cut);
    EXPECT_TRUE(r.sub_cut);

    // Blank lines filling the first MiB: a title after them is not reached.
    const QString far = write_file(tmp.filePath("远.txt"), QByteArray(TITLE_READ_MAX_BYTES, '\n') + "标题\n");
    EXPECT_EQ(read_title_file(far).titles, (TitlePair{"远", ""}));
    // The blanks end 8 bytes before the limit and the title line takes 3 + 3 + 1 = 7, so it fits
    // with one byte to spare.
    const QString near = write_file(tmp.filePath("近.txt"), QByteArray(TITLE_READ_MAX_BYTES - 8, '\n') + "标题\n");
    EXPECT_EQ(read_title_file(near).titles, (TitlePair{"标题", ""}));
    EXPECT_FALSE(read_title_file(near).main_cut);
}

// Opening a pipe for reading normally blocks until a writer appears, and there is none here, so a
// reader that opened it would hang the test.
TEST(ReadTitleTxt, PipeIsNotOpened) {
    QTemporaryDir tmp;
    const QString pipe = tmp.filePath("管道.txt");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(read_title_txt(pipe), (TitlePair{"管道", ""}));
}

TEST(ReadTitleTxt, UnreadablePathGivesTheStem) {
    QTemporaryDir tmp;
    EXPECT_EQ(read_title_txt(tmp.filePath("缺失.txt")), (TitlePair{"缺失", ""}));
    QDir().mkpath(tmp.filePath("文件夹.txt"));
    EXPECT_EQ(read_title_txt(tmp.filePath("文件夹.txt")), (TitlePair{"文件夹", ""}));
}

// A link counts by what it points to and is listed under its own name: l.txt leads to a file and
// is kept, d.txt leads nowhere and is left out. The folder s.txt is neither listed nor entered,
// and .txt has no extension.
TEST(ListTitleFiles, DirectRegularTitleFilesOnly) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    write_file(dir + "/x.txt", "x");
    write_file(dir + "/Y.TXT", "y");
    write_file(dir + "/z.text", "z");
    write_file(dir + "/.txt", "hidden");
    write_file(dir + "/s.txt/inner.txt", "in a sub-folder named like a title file");
    ASSERT_TRUE(QFile::link(dir + "/x.txt", dir + "/l.txt"));
    ASSERT_TRUE(QFile::link(dir + "/gone", dir + "/d.txt"));

    EXPECT_EQ(list_title_files(dir), (QStringList{dir + "/l.txt", dir + "/x.txt", dir + "/Y.TXT"}));
    // The folder text is kept as given; a trailing slash is not doubled.
    EXPECT_EQ(list_title_files(dir + "/").front(), dir + "/l.txt");
}

TEST(ListTitleFiles, SortedInChineseOrderWithNumbersAsNumbers) {
    QTemporaryDir tmp;
    const QStringList names{"第10集.txt", "乌镇.txt", "B.txt", "第2集.txt", "阿里.txt", "a.txt", "八角.txt", "第1集.txt"};
    for (const auto& n : names) write_file(tmp.filePath(n), "t");
    QStringList got;
    for (const auto& p : list_title_files(tmp.path())) got << file_name(p);
    // Han by pinyin (a-li, ba, di, wu), numbers as numbers, then Latin letters whatever their case.
    EXPECT_EQ(got, (QStringList{"阿里.txt", "八角.txt", "第1集.txt", "第2集.txt", "第10集.txt", "乌镇.txt", "a.txt", "B.txt"}));
}

TEST(ListTitleFiles, FolderThatCannotBeListedThrows) {
    QTemporaryDir tmp;
    EXPECT_THROW(list_title_files(tmp.filePath("缺失")), ListingError);
    EXPECT_TRUE(list_title_files(tmp.path()).isEmpty());
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from listing";
    const QString locked = tmp.filePath("锁定");
    write_file(locked + "/a.txt", "a");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    EXPECT_THROW(list_title_files(locked), ListingError);
    // Without its rights back, the folder could not be emptied when the temporary folder is
    // removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(NameOrder, ChineseCollationWithNumbersAsNumbers) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"第2集", "第10集"}, {"第9集.txt", "第10集.txt"}, {"第02集", "第3集"}, {"阿", "乌"}, {"八", "第"},
        {"a.txt", "B.txt"}, {"B.txt", "c.txt"}, {"片单.csv · 2", "片单.csv · 10"}, {"乌", "a"},
    };
    // Both directions are checked, and a name against itself below, because sorting needs a strict
    // order. Leading zeros do not disturb the number rule: 第02集 is 2 and comes before 第3集.
    for (const auto& c : cases) {
        EXPECT_TRUE(name_less(QString::fromUtf8(c.before), QString::fromUtf8(c.after))) << c.before << " < " << c.after;
        EXPECT_FALSE(name_less(QString::fromUtf8(c.after), QString::fromUtf8(c.before))) << c.after << " > " << c.before;
    }
    EXPECT_FALSE(name_less("第1集", "第1集"));
}

TEST(ResolvedKey, SameFileSameKey) {
    QTemporaryDir tmp;
    const QString file = write_file(tmp.filePath("甲/第1集.txt"), "t");
    ASSERT_TRUE(QFile::link(file, tmp.filePath("链接.txt")));
    const QString key = resolved_key(file);
    EXPECT_EQ(resolved_key(tmp.filePath("甲/./../甲/第1集.txt")), key);
    EXPECT_EQ(resolved_key(tmp.filePath("链接.txt")), key);
    // A path with no file behind it cannot be followed and comes back as given.
    EXPECT_EQ(resolved_key(tmp.filePath("缺失.txt")), tmp.filePath("缺失.txt"));
}

}  // namespace
}  // namespace lt
