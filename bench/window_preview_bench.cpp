// The window with a 100,000-entry folder, on the offscreen platform:
//
//     QT_QPA_PLATFORM=offscreen build/bench/window_preview_bench
//
// - how long it takes to show the preview: the engine's plan and the view's work, as one
//   `updatePreview`;
// - how long the main thread stalls at most while Continue renames the 100,000 entries: a timer
//   that ticks every millisecond records the largest gap between its ticks, from the click to the
//   outcome in the status line (`longest_stall_ms`). The folder is made in the working folder, so
//   that the renames and the journal's syncs go to a real disk rather than to memory; run it from
//   a folder on the disk to measure (the build folder will do).
#include "gui/AppDelegate.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"

#include "gui/PreviewView.h"
#include "gui/StatusLine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 100000;

// A folder of kEntries photos, shuffled on disk, and a names file for them.
struct Fixture {
    QTemporaryDir dir;
    QString folder;
    QString names;

    explicit Fixture(const QString& in = QDir::tempPath())
        : dir(in + QStringLiteral("/window-bench-XXXXXX"))
    {
        folder = dir.path() + QStringLiteral("/photos");
        names = dir.path() + QStringLiteral("/names.txt");
        ::mkdir(QFile::encodeName(folder).constData(), 0755);
        std::vector<int> order(kEntries);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int n : order) {
            const QByteArray path
                = QFile::encodeName(folder) + "/IMG_" + QByteArray::number(n) + ".jpg";
            ::close(::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        QFile list(names);
        list.open(QIODevice::WriteOnly);
        for (int n = 1; n <= kEntries; ++n)
            list.write("photo-" + QByteArray::number(n).rightJustified(6, '0') + ".jpg\n");
    }
};

void BM_ShowPreviewOf100000Entries(benchmark::State& state)
{
    static const Fixture fixture;
    vuvavir::AppDelegate delegate;
    vuvavir::MainWindow window(&delegate);
    delegate.applicationDidFinishLaunching();
    window.show();
    delegate.dirPathControl()->setURL(QUrl::fromLocalFile(fixture.folder));
    delegate.txtPathControl()->setURL(QUrl::fromLocalFile(fixture.names));
    for (auto _ : state) {
        delegate.textView()->setPlainText(QString());
        delegate.updatePreview();
        QCoreApplication::processEvents(); // let the view lay out and paint what it shows
        benchmark::DoNotOptimize(delegate.textView()->lineCount());
    }
    state.counters["lines"] = double(delegate.textView()->lineCount());
}
BENCHMARK(BM_ShowPreviewOf100000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ApplyOf100000EntriesKeepsTheWindowResponsive(benchmark::State& state)
{
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>(QDir::currentPath());
        auto delegate = std::make_unique<vuvavir::AppDelegate>();
        auto window = std::make_unique<vuvavir::MainWindow>(delegate.get());
        delegate->applicationDidFinishLaunching();
        window->show();
        delegate->dirPathControl()->setURL(QUrl::fromLocalFile(fixture->folder));
        delegate->txtPathControl()->setURL(QUrl::fromLocalFile(fixture->names));
        delegate->updatePreview();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 gap = 0;
        const auto tick = [&] {
            const qint64 now = clock.nsecsElapsed();
            gap = std::max(gap, now - last);
            last = now;
        };
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, tick);
        QEventLoop loop;
        QObject::connect(delegate.get(), &vuvavir::AppDelegate::batchFinished, &loop, [&] {
            tick();
            loop.quit();
        });
        clock.start();
        ticker.start();
        window->continueButton()->click();
        loop.exec();
        ticker.stop();
        longest = std::max(longest, gap);

        state.PauseTiming();
        if (window->statusLine()->message() != QStringLiteral("Renamed all 100000 entries."))
            state.SkipWithError(window->statusLine()->message().toUtf8().constData());
        window.reset();
        delegate.reset();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longest) / 1e6;
}
BENCHMARK(BM_ApplyOf100000EntriesKeepsTheWindowResponsive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Journals and locks go to a state folder of the run's own, on the same disk as the folders.
    QTemporaryDir state(QDir::currentPath() + QStringLiteral("/window-bench-state-XXXXXX"));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
