// Reading title files users make by accident: a 20 MB file on one line, and a long title whose
// lines are far beyond what a title can show. Only the start of a file is read, so both cost
// about what a 1 MiB file costs.

#include "titles/title_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

QString make_file(const QString& name, const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString p = dir.filePath(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write");
    return p;
}

void BM_ReadTwentyMegabyteOneLineFile(benchmark::State& state) {
    const QString p = make_file(QStringLiteral("一行.txt"), QByteArray(20 * 1024 * 1024, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(lt::read_title_file(p).titles.main_title.size());
}
BENCHMARK(BM_ReadTwentyMegabyteOneLineFile)->Unit(benchmark::kMillisecond);

void BM_ReadThreeThousandCharacterTitle(benchmark::State& state) {
    QString line;
    for (int i = 0; i < 3000; ++i) line += QChar(0x4E00 + i);
    const QString p = make_file(QStringLiteral("长标题.txt"), (line + "\n" + line + "\n").toUtf8());
    for (auto _ : state) benchmark::DoNotOptimize(lt::read_title_file(p).titles.sub_title.size());
}
BENCHMARK(BM_ReadThreeThousandCharacterTitle)->Unit(benchmark::kMicrosecond);

void BM_ReadOrdinaryTitle(benchmark::State& state) {
    const QString p = make_file(QStringLiteral("第1集.txt"), QStringLiteral("山河故人\n一别经年 再回首\n").toUtf8());
    for (auto _ : state) benchmark::DoNotOptimize(lt::read_title_file(p).titles.main_title.size());
}
BENCHMARK(BM_ReadOrdinaryTitle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
