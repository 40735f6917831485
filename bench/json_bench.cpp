// Reading and writing one JSON document with our JSON functions, beside Qt's own JSON classes as
// the like-for-like peer (Google Benchmark):
//
//     json_bench [--benchmark_...] FILE
//     json_bench --once=ours|qt FILE
//
// BM_Read turns the file's bytes into a QVariantMap (JSONObject) and lets it go again;
// BM_ReadQJsonDocument does the same through QJsonDocument::fromJson and toVariantMap; BM_Write
// turns the map back into compact UTF-8 text (JSONData). BM_CopyTree is the floor under every
// reader: it makes a copy of the tree that JSONObject gave, each map and list anew in the way the
// reader makes them, every string shared with the original, and lets it go, so it does no
// parsing at all and allocates less than any reader that gives such a tree (one that does not
// share equal containers). The file is read into memory once, before
// timing. The context records the number of values and a digest of the tree that each reader
// gives, so that json_bench.py can check that both read the same values. With --once the program
// reads the document once with one reader, prints "values=... digest=..." and ends, so that the
// script can take the peak memory of that reader alone.
#include "Dunmarl/Foundation+Vexmor/JSON.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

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

// A 64-bit FNV-1a hash of the tree: every value's kind and contents, map members in key order.
// Numbers count by value, not by type: QJsonDocument gives a double that holds an integer, such as
// 3.25e10, as a qlonglong, where ours keeps the double.
struct Digest {
    std::uint64_t h = 14695981039346656037ull;
    void mix(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i, v >>= 8)
            h = (h ^ (v & 0xFF)) * 1099511628211ull;
    }
    void mix(const QString& s)
    {
        mix(std::uint64_t(s.size()));
        for (QChar c : s)
            h = (h ^ c.unicode()) * 1099511628211ull;
    }
    void mixInteger(qint64 n)
    {
        mix(std::uint64_t(QMetaType::LongLong));
        mix(std::uint64_t(n));
    }
    void mix(const QVariant& value)
    {
        const void* data = value.constData();
        if (value.typeId() == QMetaType::LongLong)
            return mixInteger(*static_cast<const qint64*>(data));
        if (value.typeId() == QMetaType::Double) {
            const double d = *static_cast<const double*>(data);
            if (d == std::trunc(d) && d >= -0x1p63 && d < 0x1p63 && !(d == 0 && std::signbit(d)))
                return mixInteger(qint64(d));
        }
        mix(std::uint64_t(value.typeId()));
        switch (value.typeId()) {
        case QMetaType::QVariantMap: {
            const auto& map = *static_cast<const QVariantMap*>(data);
            mix(std::uint64_t(map.size()));
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                mix(it.key());
                mix(it.value());
            }
            break;
        }
        case QMetaType::QVariantList: {
            const auto& list = *static_cast<const QVariantList*>(data);
            mix(std::uint64_t(list.size()));
            for (const QVariant& v : list)
                mix(v);
            break;
        }
        case QMetaType::QString:
            mix(*static_cast<const QString*>(data));
            break;
        case QMetaType::ULongLong:
        case QMetaType::Double:
            mix(*static_cast<const std::uint64_t*>(data));
            break;
        case QMetaType::Bool:
            mix(std::uint64_t(*static_cast<const bool*>(data)));
            break;
        case QMetaType::Nullptr:
            break;
        default:
            mix(~std::uint64_t(0)); // no such value in a JSON tree
        }
    }
};

std::string digestOf(const QVariantMap& map)
{
    Digest d;
    d.mix(QVariant(map));
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)d.h);
    return text;
}

QVariantMap readWithQt(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object().toVariantMap();
}

void BM_Read(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<QVariantMap> read = vexmor::JSONObject(document);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}

void BM_ReadQJsonDocument(benchmark::State& state)
{
    for (auto _ : state) {
        QVariantMap read = readWithQt(document);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * document.size());
}

// A copy of the tree with new containers and the same strings: maps built in key order, each member
// inserted at the end, lists made at their size.
QVariant copyOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const auto& map = *static_cast<const QVariantMap*>(value.constData());
        std::map<QString, QVariant> copy;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            copy.emplace_hint(copy.end(), it.key(), copyOf(it.value()));
        return QVariant(QVariantMap(std::move(copy)));
    }
    case QMetaType::QVariantList: {
        const auto& list = *static_cast<const QVariantList*>(value.constData());
        QVariantList copy;
        copy.reserve(list.size());
        for (const QVariant& element : list)
            copy.emplaceBack(copyOf(element));
        return QVariant(std::move(copy));
    }
    default:
        return value;
    }
}

void BM_CopyTree(benchmark::State& state)
{
    const QVariant tree(parsed);
    for (auto _ : state) {
        QVariant copy = copyOf(tree);
        benchmark::DoNotOptimize(copy);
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
BENCHMARK(BM_ReadQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

bool load(const char* program, const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open %s\n", program, path);
        return false;
    }
    document = file.readAll();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strncmp(argv[1], "--once=", 7) == 0) {
        const std::string side = argv[1] + 7;
        if ((side != "ours" && side != "qt") || !load(argv[0], argv[2]))
            return 2;
        std::optional<QVariantMap> read
            = side == "ours" ? vexmor::JSONObject(document) : readWithQt(document);
        if (!read)
            return 1;
        std::printf("values=%lld digest=%s\n", (long long)countValues(QVariant(*read)),
            digestOf(*read).c_str());
        std::fflush(stdout);
        std::_Exit(0); // the peak is what was wanted; freeing the tree would not change it
    }
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--benchmark_...] FILE\n       %s --once=ours|qt FILE\n",
            argv[0], argv[0]);
        return 2;
    }
    if (!load(argv[0], argv[1]))
        return 1;
    std::optional<QVariantMap> read = vexmor::JSONObject(document);
    if (!read) {
        std::fprintf(stderr, "%s: %s is not a JSON object\n", argv[0], argv[1]);
        return 1;
    }
    parsed = *read;
    benchmark::AddCustomContext("values", std::to_string(countValues(QVariant(parsed))));
    benchmark::AddCustomContext("digest", digestOf(parsed));
    {
        const QVariantMap qt = readWithQt(document);
        benchmark::AddCustomContext("qt_values", std::to_string(countValues(QVariant(qt))));
        benchmark::AddCustomContext("qt_digest", digestOf(qt));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
