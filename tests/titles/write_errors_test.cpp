// Writes that fail part-way (a disk that fills, a quota, an I/O error), through a stand-in for
// the system's write call: the reason is told in words, the old file stays whole and no
// temporary file is left.

#include "settings/cfg_file.h"
#include "support/temp_home.h"
#include "titles/batch_file_writer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <functional>

namespace lt {
namespace {

// Takes the first `accepted` bytes, then fails every call with err (or, for err 0, takes
// nothing without saying why).
WriteCall failing_after(std::size_t accepted, int err) {
    auto taken = std::make_shared<std::size_t>(0);
    return [=](int fd, const void* data, std::size_t size) -> ssize_t {
        if (*taken < accepted) {
            // A short write first: never all that was asked.
            const std::size_t n = std::min({size, accepted - *taken, std::max<std::size_t>(1, size / 2)});
            *taken += n;
            return system_write()(fd, data, n);
        }
        errno = err;
        return err == 0 ? 0 : -1;
    };
}

struct WriteFault {
    const char* name;
    int err;
    const char* reason;
};

const WriteFault kFaults[] = {
    {"disk full after a short write", ENOSPC, "磁盘空间不足"},
    {"the system takes nothing and says nothing", 0, "磁盘空间不足"},
    {"quota used up", EDQUOT, "超出磁盘配额"},
    {"read-only disk", EROFS, "磁盘为只读"},
    {"an error without words of its own", ENOLINK, nullptr},
};

QString expected_reason(const WriteFault& f) {
    return f.reason ? QString::fromUtf8(f.reason) : QStringLiteral("系统错误：") + QString::fromLocal8Bit(std::strerror(f.err));
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WriteErrors, APngThatCannotBeWrittenWholeSaysWhyAndLeavesTheOldFile) {
    for (const WriteFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = test::write_file(dir.filePath("第1集.png"), "old picture");
        const QByteArray png(100'000, 'p');
        try {
            write_file_replacing(path, png, failing_after(40'000, f.err));
            ADD_FAILURE() << "no error";
        } catch (const FileWriteError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法写入 %1（%2）").arg(path, expected_reason(f)));
        }
        EXPECT_EQ(test::read_file(path), QByteArray("old picture"));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("第1集.png")});
    }
}

TEST(WriteErrors, ASettingsSaveThatCannotBeWrittenWholeSaysWhyAndLeavesTheOldFile) {
    for (const WriteFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        const QString path = test::write_file(dir.filePath(".title_sticker_cn_v1_5.json"), "{}");
        StickerConfig cfg;
        cfg.left_tag = QStringLiteral("新的");
        EXPECT_EQ(save_cfg_file(cfg, path, failing_after(300, f.err)),
                  QStringLiteral("无法写入设置文件 %1（%2）").arg(path, expected_reason(f)));
        EXPECT_EQ(test::read_file(path), QByteArray("{}"));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral(".title_sticker_cn_v1_5.json")});
    }
}

TEST(WriteErrors, ShortWritesThatGoOnWriteTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    const QByteArray png(10'000, 'q');
    write_file_replacing(path, png, failing_after(png.size(), ENOSPC));
    EXPECT_EQ(test::read_file(path), png);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.png")});
}

}  // namespace
}  // namespace lt
