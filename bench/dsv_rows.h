// What the delimited-values benchmark programs print about the rows they read, the same on every
// side so that the comparison script can check that they read the same rows, fields and values:
//
//     rows=... fields=... chars=... digest=... seconds=...
//
// "chars" is the sum of the field lengths in UTF-16 code units; "digest" is a 64-bit FNV-1a hash
// of every field's length and code units, row by row, in order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

inline void printRows(const QList<QStringList>& rows, double seconds)
{
    constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t digest = 14695981039346656037ull;
    long long fields = 0, chars = 0;
    for (const QStringList& row : rows) {
        digest = (digest ^ 0x10000u) * prime; // a row begins: no code unit hashes to this
        fields += row.size();
        for (const QString& field : row) {
            chars += field.size();
            digest = (digest ^ (0x20000u + std::uint64_t(field.size()))) * prime;
            for (QChar c : field)
                digest = (digest ^ c.unicode()) * prime;
        }
    }
    std::printf("rows=%lld fields=%lld chars=%lld digest=%016llx seconds=%.6f\n",
        (long long)rows.size(), fields, chars, (unsigned long long)digest, seconds);
    std::fflush(stdout);
}
