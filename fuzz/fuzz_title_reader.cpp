// Title files as users save them: any bytes, any line ends, any length.
#include "titles/title_files.h"

#include "common/parse.h"
#include "fuzz_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the system offers it: rewriting one file on disk thousands of times a
    // second waits on the disk (ext4 flushes a file truncated and written again).
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/lt-fuzz-XXXXXX")
                                                                            : QDir::tempPath() + QStringLiteral("/lt-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("第1集.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const lt::TitleRead r = lt::read_title_file(path);
    for (const QString* line : {&r.titles.main_title, &r.titles.sub_title}) {
        check(line->size() <= lt::TITLE_LINE_MAX_CHARS);
        check(!line->contains(u'\n') && !line->contains(u'\r'));
        check(lt::trim_ws(*line) == *line);
        check(line->isEmpty() || !line->back().isHighSurrogate());
    }
    check(!r.titles.main_title.isEmpty());
    return 0;
}
