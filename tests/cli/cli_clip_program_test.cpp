// title-sticker-cli leaves runs that write clips to title-sticker-cli-video, so that the video
// libraries are loaded only by such runs: a clip asked for by --video or by the settings' video
// folder is still written, and without the clip program the run names it and writes nothing.

#include "settings/cfg_format.h"
#include "support/temp_home.h"
#include "support/test_clips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lt {
namespace {

using test::write_file;

struct CliRun {
    int exit_code = -1;
    QString out;
    QString err;
};

class CliClipProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir().mkpath(path("home")));
        ASSERT_TRUE(QDir().mkpath(path("clips")));
        write_file(path("titles/第01集.txt"), "山河故人\n");
        test::ClipShape shape;
        shape.frames = 5;
        ASSERT_EQ(test::write_test_clip(path("clips/第01集.mp4"), shape), QString());
    }

    QString path(const QString& rel) const { return work.filePath(rel); }

    CliRun run(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", path("home"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir work;
};

TEST_F(CliClipProgramTest, ClipsAskedForByOptionOrSettingsAreWrittenThroughTheClipProgram) {
    StickerConfig with_clips;
    with_clips.video_dir = path("clips");
    const QString settings = write_file(path("with-clips.json"), serialize_cfg(with_clips));
    const QList<QStringList> asks{{"--video", path("clips")}, {"--settings", settings}};
    for (const QStringList& ask : asks) {
        SCOPED_TRACE(ask.join(' ').toStdString());
        QDir(path("out")).removeRecursively();

        const CliRun r = run(QStringLiteral(LT_BINARY_DIR "/title-sticker-cli"),
                             ask + QStringList{"--out", path("out"), path("titles/第01集.txt")});

        EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("[成片] 第01集.mp4：")));
        EXPECT_TRUE(QFileInfo(path("out/第01集.mp4")).size() > 0);
        EXPECT_TRUE(QFileInfo::exists(path("out/第01集.png")));
    }
}

TEST_F(CliClipProgramTest, WithoutTheClipProgramTheRunNamesItAndWritesNothing) {
    // The program alone, as an installation that lost the clip program would have it.
    const QString alone = path("bin/title-sticker-cli");
    ASSERT_TRUE(QDir().mkpath(path("bin")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LT_BINARY_DIR "/title-sticker-cli"), alone));
    QFile(alone).setPermissions(QFile::permissions(alone) | QFileDevice::ExeOwner);

    const CliRun r = run(alone, {"--video", path("clips"), "--out", path("out"), path("titles/第01集.txt")});

    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, QStringLiteral("title-sticker-cli: 无法写成片（%1/title-sticker-cli-video：文件或文件夹不存在）\n"
                                    "error: cannot write clips (see the Chinese text)\n")
                         .arg(path("bin")));
    EXPECT_EQ(r.out, QString());
    EXPECT_FALSE(QFileInfo::exists(path("out")));
}

}  // namespace
}  // namespace lt
