// Reads a comma-separated file the way a program of ours would (the whole file, decoded as UTF-8,
// then parsed into rows of fields) and prints what it found and how long it took:
//
//     dsv_bench [--keep-text] FILE [DELIMITER]
//     rows=... fields=... chars=... digest=... seconds=...
//
// The figures are described in dsv_rows.h. The time covers reading (the file is mapped into
// memory, as a program of ours reading a large file would, and let go once decoded), decoding and
// parsing. The decoded text is handed over to the parser, as a program that reads a file only for
// its rows would; with --keep-text the program keeps it, and the parser reads a view of it.
#include "dsv_rows.h"

#include "Dunmarl/Foundation+Vexmor/DSV.h"
#include "Dunmarl/Foundation+Vexmor/Data.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool keepText = argc > 1 && std::strcmp(argv[1], "--keep-text") == 0;
    if (keepText)
        --argc, ++argv;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s [--keep-text] FILE [DELIMITER]\n", argv[0]);
        return 2;
    }
    const QString delimiter = argc == 3 ? QString::fromUtf8(argv[2]) : QStringLiteral(",");

    const auto start = std::chrono::steady_clock::now();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 1;
    }
    const qint64 size = file.size();
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    std::optional<QString> text = vexmor::string(mapped
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
            : file.readAll());
    if (mapped)
        file.unmap(mapped);
    if (!text) {
        std::fprintf(stderr, "%s: %s is not UTF-8\n", argv[0], argv[1]);
        return 1;
    }
    const QList<QStringList> rows = keepText
        ? vexmor::parsedDSVWithDelimiter(*text, delimiter)
        : vexmor::parsedDSVWithDelimiter(std::move(*text), delimiter);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    printRows(rows, elapsed.count());
    // The rows are not freed one by one: the process ends here.
    std::_Exit(0);
}
