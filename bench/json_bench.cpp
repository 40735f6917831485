// Reading and writing one JSON document with our JSON functions (Google Benchmark):
//
//     json_bench [--benchmark_...] FILE
//
// BM_Read turns the file's bytes into a QVariantMap (JSONObject) and lets it go again; BM_Write
// turns that map back into compact UTF-8 text (JSONData). The file is read into memory once, before
// timing. json_bench.py runs this program beside Python's json module on the same generated file.
#include "Dunmarl/Foundation+Vexmor/JSON.h"

#include <QFile>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QByteArray document;
QVariantMap parsed;

// Every value of the document, containers included, so that the script can check that both sides
// read the same thing.
qint64 countValues(const QVariant& value)
{
    qint64 n = 1;
    if (value.typeId() == QMetaType::QVariantMap)
        for (const QVariant& v : *static_cast<const QVariantMap*>(value.constData()))
            n += countValues(v);
    else if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& v : *static_cast<const QVariantList*>(value.constData()))
            n += countValues(v);
    return n;
}

void BM_Read(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<QVariantMap> read = vexmor::JSONObject(document);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}

void BM_Write(benchmark::State& state)
{
    qsizetype written = 0;
    for (auto _ : state) {
        std::optional<QByteArray> text = vexmor::JSONData(parsed);
        written = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * written);
}

BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--benchmark_...] FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    document = file.readAll();
    std::optional<QVariantMap> read = vexmor::JSONObject(document);
    if (!read) {
        std::fprintf(stderr, "%s: %s is not a JSON object\n", argv[0], argv[1]);
        return 1;
    }
    parsed = *read;
    benchmark::AddCustomContext("values", std::to_string(countValues(QVariant(parsed))));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
