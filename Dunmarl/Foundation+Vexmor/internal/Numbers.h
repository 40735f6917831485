// Numbers in text and in QVariants: reading a leading integer as the C library's integer readers
// do, a decimal number as its floating reader does in the C locale, and the kind of number that a
// QVariant's type holds.
#pragma once

#include <QStringView>
#include <QtGlobal>

#include <string_view>

namespace vexmor::detail {

// The leading integer of a text: whitespace skipped, one optional sign, the digits up to the
// first non-digit; saturated at the 64-bit limits; 0 without digits.
[[nodiscard]] qint64 leadingInteger(QStringView text);

// The double nearest to a decimal number in ASCII, [+-]digits[.digits][(e|E)[+-]digits] with digits
// on at least one side of the point, as strtod reads it in the C locale: the decimal point is "."
// whatever the process's locale, a number too small for a double is the zero of its sign, and one
// too large the infinity of its sign. Text of another form is read as strtod reads it.
[[nodiscard]] double decimalValue(std::string_view text);

// What a QVariant of the meta-type `typeId` holds: a truth value, a signed integer (char types
// included), an unsigned integer, a floating value, or no number at all.
enum class NumberKind { None, Boolean, Signed, Unsigned, Floating };
[[nodiscard]] NumberKind numberKind(int typeId);

} // namespace vexmor::detail
