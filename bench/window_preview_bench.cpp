// The window with a 100,000-entry folder, on the offscreen platform:
//
//     QT_QPA_PLATFORM=offscreen build/bench/window_preview_bench
//
// - how long it takes to show the preview: the engine's plan and the view's work (the model's
//   rows replaced, the columns measured, the rows in sight drawn), as one `updatePreview`;
// - how long the main thread stalls at most while Continue renames the 100,000 entries: a timer
//   that ticks every millisecond records the largest gap between its ticks, from the click to the
//   outcome in the status line (`longest_stall_ms`). The folder is made in the working folder, so
//   that the renames and the journal's syncs go to a real disk rather than to memory; run it from
//   a folder on the disk to measure (the build folder will do);
// - the same for Undo after such a Continue, the preview's refresh at its end included;
// - how long an edit of one new name takes until the marks and the status follow it, and the
//   presenter's share of it.
#include "gui/AppDelegate.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"

#include "gui/PreviewView.h"
#include "gui/StatusLine.h"
#include "gui/WindowPresenter.h"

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
#include <functional>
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
        delegate.textView()->showText(QString());
        delegate.updatePreview();
        QCoreApplication::processEvents(); // let the view lay out and paint what it shows
        benchmark::DoNotOptimize(delegate.textView()->lineCount());
    }
    state.counters["lines"] = double(delegate.textView()->lineCount());
}
BENCHMARK(BM_ShowPreviewOf100000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

// The name of the n-th edit: with `clash`, every other one is the next line's name, which another
// pair has; the others are names of their own.
QString nameOfEdit(int n, bool clash)
{
    return clash && n % 2 ? QStringLiteral("photo-050002.jpg")
                          : QStringLiteral("edited-%1.jpg").arg(n);
}

// One new name edited in the preview of 100,000 entries: the time until the marks and the status
// follow it, the view's work included. A name of its own is checked again alone; a name that
// another pair has (here, alternately, the next line's and a name of its own again) makes the
// whole plan again from the folder's listing.
void editNames(benchmark::State& state, bool clash)
{
    static const Fixture fixture;
    vuvavir::AppDelegate delegate;
    vuvavir::MainWindow window(&delegate);
    delegate.applicationDidFinishLaunching();
    window.show();
    delegate.dirPathControl()->setURL(QUrl::fromLocalFile(fixture.folder));
    delegate.txtPathControl()->setURL(QUrl::fromLocalFile(fixture.names));
    delegate.updatePreview();
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        delegate.presenter()->editName(50000, nameOfEdit(++n, clash));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.statusLine()->message());
    }
    state.counters["skipped"] = double(delegate.shownPlan()->skipped);
}

// The same edits in the presenter alone, without a view: its share of the time above.
void editNamesInPresenter(benchmark::State& state, bool clash)
{
    static const Fixture fixture;
    vuvavir::WindowPresenter presenter;
    presenter.setLocations(QFile::encodeName(fixture.folder), QFile::encodeName(fixture.names));
    presenter.updatePreview();
    presenter.editName(0, QStringLiteral("first-edit.jpg")); // the first edit takes the names
    int n = 0;
    for (auto _ : state) {
        presenter.editName(50000, nameOfEdit(++n, clash));
        benchmark::DoNotOptimize(presenter.status());
    }
    state.counters["skipped"] = double(presenter.shownPlan()->skipped);
}

void BM_PresenterEditOfOneNameIn100000Entries(benchmark::State& state)
{
    editNamesInPresenter(state, false);
}
BENCHMARK(BM_PresenterEditOfOneNameIn100000Entries)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PresenterEditsThatClashIn100000Entries(benchmark::State& state)
{
    editNamesInPresenter(state, true);
}
BENCHMARK(BM_PresenterEditsThatClashIn100000Entries)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditOfOneNameIn100000Entries(benchmark::State& state)
{
    editNames(state, false);
}
BENCHMARK(BM_EditOfOneNameIn100000Entries)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_EditsThatClashIn100000Entries(benchmark::State& state)
{
    editNames(state, true);
}
BENCHMARK(BM_EditsThatClashIn100000Entries)->Unit(benchmark::kMillisecond)->Iterations(6);

// The largest gap between the ticks of a timer that ticks every millisecond, from `start` until
// the window has the outcome of the batch it started in its status line.
qint64 longestStallOf(vuvavir::AppDelegate& delegate, const std::function<void()>& start)
{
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
    QObject::connect(&delegate, &vuvavir::AppDelegate::batchFinished, &loop, [&] {
        tick();
        loop.quit();
    });
    clock.start();
    ticker.start();
    start();
    loop.exec();
    ticker.stop();
    return gap;
}

// A window with the fixture's preview shown.
struct Window {
    vuvavir::AppDelegate delegate;
    vuvavir::MainWindow window { &delegate };

    explicit Window(const Fixture& fixture)
    {
        delegate.applicationDidFinishLaunching();
        window.show();
        delegate.dirPathControl()->setURL(QUrl::fromLocalFile(fixture.folder));
        delegate.txtPathControl()->setURL(QUrl::fromLocalFile(fixture.names));
        delegate.updatePreview();
        QCoreApplication::processEvents();
    }
    QString status() const { return window.statusLine()->message(); }
};

// Continue, or Continue and then Undo (timed: the undo, with the preview's refresh at its end).
void measureBatch(benchmark::State& state, bool undo)
{
    qint64 longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Fixture>(QDir::currentPath());
        auto w = std::make_unique<Window>(*fixture);
        const auto apply = [&] { w->window.continueButton()->click(); };
        if (undo) {
            (void)longestStallOf(w->delegate, apply);
            if (!w->status().startsWith(QStringLiteral("Renamed all "))) {
                state.SkipWithError(w->status().toUtf8().constData());
                return;
            }
        }
        state.ResumeTiming();

        longest = std::max(longest,
            longestStallOf(w->delegate,
                undo ? std::function<void()>([&] { w->window.statusLine()->undoButton()->click(); })
                     : std::function<void()>(apply)));

        state.PauseTiming();
        const QString expected
            = undo ? QStringLiteral("Undid the last batch") : QStringLiteral("Renamed all ");
        if (!w->status().startsWith(expected)) {
            state.SkipWithError(w->status().toUtf8().constData());
            return;
        }
        w.reset();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(longest) / 1e6;
}

void BM_ApplyOf100000EntriesKeepsTheWindowResponsive(benchmark::State& state)
{
    measureBatch(state, false);
}
BENCHMARK(BM_ApplyOf100000EntriesKeepsTheWindowResponsive)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_UndoOf100000EntriesKeepsTheWindowResponsive(benchmark::State& state)
{
    measureBatch(state, true);
}
BENCHMARK(BM_UndoOf100000EntriesKeepsTheWindowResponsive)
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
