// How long the window takes to show the preview of a 100,000-entry folder: the engine's work and
// the text view's, as one `updatePreview`. Run on the offscreen platform:
//
//     QT_QPA_PLATFORM=offscreen build/bench/window_preview_bench
#include "gui/AppDelegate.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"

#include <QApplication>
#include <QFile>
#include "gui/PreviewView.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 100000;

struct Fixture {
    QTemporaryDir dir;
    QString folder;
    QString names;

    Fixture()
    {
        folder = dir.path() + QStringLiteral("/photos");
        names = dir.path() + QStringLiteral("/names.txt");
        ::mkdir(QFile::encodeName(folder).constData(), 0755);
        std::vector<int> order(kEntries);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        for (int n : order) {
            const QByteArray path = QFile::encodeName(folder) + "/IMG_" + QByteArray::number(n) + ".jpg";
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
    static Fixture fixture;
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
