// The like-for-like peer of dsv_bench: libcsv reads the same comma-separated file into the same
// QList<QStringList>, each field decoded from UTF-8 into a QString as libcsv hands it over.
//
//     dsv_libcsv_peer FILE
//     rows=... fields=... chars=... digest=... seconds=...
//
// The time covers what dsv_bench's does: mapping the file, decoding and parsing. A row reserves
// room for as many fields as the previous one had (every row of the generated file has as many).
#include "dsv_rows.h"

#include <QFile>

#include <csv.h>

#include <chrono>
#include <cstdlib>

namespace {

struct Rows {
    QList<QStringList> rows;
    QStringList row;
};

void field(void* bytes, std::size_t size, void* data)
{
    auto* rows = static_cast<Rows*>(data);
    QString text = QString::fromUtf8(static_cast<const char*>(bytes), qsizetype(size));
    rows->row.append(std::move(text));
}

void rowEnd(int, void* data)
{
    auto* rows = static_cast<Rows*>(data);
    const qsizetype size = rows->row.size();
    rows->rows.append(std::move(rows->row));
    rows->row = QStringList();
    rows->row.reserve(size);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !mapped) {
        std::fprintf(stderr, "%s: cannot map %s\n", argv[0], argv[1]);
        return 1;
    }
    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return 1;
    Rows rows;
    rows.row.reserve(30);
    if (csv_parse(&parser, mapped, std::size_t(size), field, rowEnd, &rows) != std::size_t(size)
        || csv_fini(&parser, field, rowEnd, &rows) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[0], csv_strerror(csv_error(&parser)));
        return 1;
    }
    csv_free(&parser);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    printRows(rows.rows, elapsed.count());
    // The rows are not freed one by one: the process ends here.
    std::_Exit(0);
}
