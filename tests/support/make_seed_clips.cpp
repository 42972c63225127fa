// Writes the small clips that seed the video fuzz targets (the background frame, and the
// probing and splice planning of clips a title is burned into):
//   make_seed_clips FOLDER
// Each stays under the fuzzer's input size limit.
#include "support/test_clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_clips FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    lt::test::ClipShape small;
    small.width = 32;
    small.height = 48;
    small.frames = 4;
    small.key_interval = 2;
    lt::test::ClipShape rotated = small;
    rotated.stored_rotated = true;
    // Long enough for a splice after a two-second opening and its fade.
    lt::test::ClipShape opening = small;
    opening.frames = 40;
    opening.key_interval = 10;
    QString failed;
    failed += lt::test::write_test_clip(dir.filePath("opening.mp4"), opening);
    failed += lt::test::write_test_clip(dir.filePath("portrait.mp4"), small);
    failed += lt::test::write_test_clip(dir.filePath("rotated.mov"), rotated);
    failed += lt::test::write_test_clip(dir.filePath("keyed.mkv"), small);
    failed += lt::test::write_audio_only_clip(dir.filePath("audio.mov"));
    QFile whole(dir.filePath("portrait.mp4"));
    if (whole.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = whole.readAll();
        QFile cut(dir.filePath("truncated.mp4"));
        if (cut.open(QIODevice::WriteOnly)) cut.write(bytes.left(bytes.size() / 2));
    }
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", failed.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
