// Title files as a creator's machine holds them: names that are not valid UTF-8 and files that
// cannot be read when their titles are wanted.

#include "titles/title_files.h"
#include "title_list_fixture.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace lt::test {
namespace {

// Writes a file whose name is given as bytes; false when the file system refuses the name.
bool write_raw(const QString& folder, const QByteArray& name, const QByteArray& text) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::close(fd);
    return ok;
}

using TitleFileFaults = TitleListFixture;

TEST_F(TitleFileFaults, NamesThatAreNotUtf8AreReportedAndNeverMergedOrMixedUp) {
    const QString folder = make_dir("稿件");
    struct Named {
        QByteArray name;
        QByteArray text;
    };
    const Named files[] = {
        {"x\xff.txt", "甲\n"},
        {"x\xfe.txt", "乙\n"},
        {"y\xff.txt", "丙\n"},
        {"y\xef\xbf\xbd.txt", "丁\n"},  // y, U+FFFD, .txt: a valid name that looks like the one above
        {"z\xe4\xb8.txt", "戊\n"},      // a character cut in half
        {"好.txt", "己\n"},
    };
    for (const Named& f : files)
        if (!write_raw(folder, f.name, f.text)) GTEST_SKIP() << "the file system takes UTF-8 names only";

    list._set_title_dir(folder);

    EXPECT_EQ(items(), (QStringList{folder + QStringLiteral("/y\uFFFD.txt"), folder + QStringLiteral("/好.txt")}));
    QStringList skipped;
    for (const QString& line : ui.log)
        if (line.startsWith(QStringLiteral("[跳过]"))) skipped << line;
    skipped.sort();
    EXPECT_EQ(skipped, (QStringList{QStringLiteral("[跳过] 文件名不是有效的 UTF-8：x\\xfe.txt"),
                                    QStringLiteral("[跳过] 文件名不是有效的 UTF-8：x\\xff.txt"),
                                    QStringLiteral("[跳过] 文件名不是有效的 UTF-8：y\\xff.txt"),
                                    QStringLiteral("[跳过] 文件名不是有效的 UTF-8：z\\xe4\\xb8.txt")}));
    // The valid look-alike reads its own text, not the other file's.
    ctx.form.set_text(QStringLiteral("var_use_txt_name"), QStringLiteral("0"));
    EXPECT_EQ(list._get_titles_for_path(items().front()).main_title, QStringLiteral("丁"));
}

TEST_F(TitleFileFaults, AFileThatCannotBeReadIsToldAndDrawnAsItsName) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
        const char* reason;
        bool needs_non_root = false;
    };
    const Case cases[] = {
        {"deleted during the run", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, "文件或文件夹不存在"},
        {"a folder in its place", [](const QString& p) { ASSERT_TRUE(QFile::remove(p) && QDir().mkdir(p)); },
         "不是普通文件"},
        {"no read permission", [](const QString& p) { ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::Permissions())); },
         "没有权限", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_non_root && ::geteuid() == 0) continue;  // root reads any file
        ui.log.clear();
        const QString path = make_txt(QStringLiteral("%1/secret.txt").arg(QString::fromUtf8(c.name)), "绝密标题\n副标题\n");
        c.damage(path);
        ctx.form.set_text(QStringLiteral("var_use_txt_name"), QStringLiteral("0"));
        EXPECT_EQ(list._get_titles_for_path(path), (TitlePair{QStringLiteral("secret"), QString()}));
        EXPECT_EQ(ui.log, QStringList{QStringLiteral("[提示] secret.txt：无法读取标题文件（%1），主标题使用文件名。")
                                          .arg(QString::fromUtf8(c.reason))});
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A file that reads says nothing.
    ui.log.clear();
    EXPECT_EQ(list._get_titles_for_path(make_txt("ok/a.txt")), (TitlePair{QStringLiteral("标题"), QStringLiteral("副标题")}));
    EXPECT_TRUE(ui.log.isEmpty());
}

}  // namespace
}  // namespace lt::test
