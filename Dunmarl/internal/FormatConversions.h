// The conversions of makeString, each appending the text of one argument to the output: %@
// (the description), text, integers in every base and length, characters, pointers and floating
// values (which the C library writes, under the "C" locale).
#pragma once

#include "Dunmarl/internal/FormatDirective.h"
#include "Dunmarl/makeString.h"

#include <QLatin1StringView>
#include <QString>

namespace vexmor::detail {

using support::FormatArg;

// What an absent argument, a null pointer or a missing argument reads.
inline constexpr QLatin1StringView kNullText("(null)");

// The whole text of an argument, as %@ inserts it; kNullText for a missing one.
void appendDescription(QString& out, const FormatArg* arg);
// The argument under the directive (its conversion, flags, width and precision); an argument
// that the conversion cannot show as a number is shown as text.
void convert(QString& out, const FormatArg* arg, const Directive& directive);

void appendDecimal(QString& out, quint64 magnitude, bool negative);
void appendHexAddress(QString& out, quint64 address);
void appendCodePoint(QString& out, quint64 codePoint);
// The shortest text that reads back as the same value.
void appendShortest(QString& out, float value);
void appendShortest(QString& out, double value);
void appendShortest(QString& out, long double value);

} // namespace vexmor::detail
