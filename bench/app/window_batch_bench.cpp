// The "生成PNG" run as the window runs it: log lines into the log panel and the progress bar,
// both redrawn while the run holds the event loop. Compared with the same run logging nowhere,
// this shows what the window's thread adds to each title.

#include "app/qt_ui.h"
#include "common/app_context.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "titles/batch_run.h"
#include "titles/title_list.h"

#include "support/batch_titles.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// The window's UiPort, without its boxes: a completion box would wait for a click.
class WindowUiWithoutBoxes : public lt::QtUi {
public:
    using QtUi::QtUi;
    void message(lt::MessageKind kind, const QString&, const QString& text) override {
        if (kind == lt::MessageKind::Error) throw std::runtime_error(text.toStdString());
    }
};

void run_batch(benchmark::State& state, lt::UiPort& ui) {
    constexpr int kTitles = 200;
    QTemporaryDir work;
    const QStringList paths = lt::bench::make_titles(work.filePath("titles"), kTitles);
    lt::AppContext ctx;
    ctx.ui = &ui;
    lt::bench::list_titles_for_run(ctx, work.filePath("titles"), work.filePath("out"), paths);
    lt::TitleListActions title_list(ctx);
    lt::FormActions form_actions(ctx);
    lt::BatchRun run(ctx, title_list, form_actions);
    for (auto _ : state) {
        if (run.generate_pngs().outcome != lt::BatchOutcome::Completed) state.SkipWithError("the run did not complete");
    }
    state.counters["titles/s"] = benchmark::Counter(kTitles, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GeneratePngsInTheWindow(benchmark::State& state) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget;
    auto* count = new QLabel;
    auto* log = new QPlainTextEdit;
    auto* bar = new QProgressBar;
    for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(count), static_cast<QWidget*>(log),
                       static_cast<QWidget*>(bar)})
        layout->addWidget(w);
    bar->setFormat(QStringLiteral("%v/%m"));
    window.resize(900, 700);
    window.show();
    WindowUiWithoutBoxes ui(&window);
    ui.attach(list, count, log, bar);
    ui.set_run_active(true);  // as the window does from its button's press to the run's end
    run_batch(state, ui);
    ui.set_run_active(false);
}
BENCHMARK(BM_GeneratePngsInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GeneratePngsLoggingNowhere(benchmark::State& state) {
    lt::bench::ThrowingUi ui;
    run_batch(state, ui);
}
BENCHMARK(BM_GeneratePngsLoggingNowhere)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
