// The tokens of a predicate format: names and keywords, #escaped names, quoted text, numbers,
// placeholders (%@, %K, %N$@), modifiers ([cd]) and symbols, each with its offset in the format.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <vector>

namespace vexmor::detail {

struct Token {
    enum class Type {
        End,
        Identifier, // a name or a keyword
        EscapedIdentifier, // #name: never a keyword
        String,
        Number,
        Placeholder,
        Modifier, // the letters between [ and ]
        Symbol, // ( ) { } , . and the operators
    };
    Type type = Type::End;
    QString text;
    QVariant number;
    QChar placeholderKind; // '@' or 'K'
    qsizetype position = 0; // for %N$: N; 0 for the next argument
    qsizetype offset = 0;
};

// The tokens of the format, the last one of type End. Quoted text has its escapes resolved
// (\n \t \r \" \' \\ \uXXXX; any other backslash stays); numbers are qint64, then quint64, then
// double. Throws std::invalid_argument naming the offset for text that is no token.
[[nodiscard]] std::vector<Token> tokenize(QStringView format);

} // namespace vexmor::detail
