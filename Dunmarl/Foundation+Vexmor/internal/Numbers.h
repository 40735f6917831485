// Numbers in text and in QVariants: reading a leading integer as the C library's integer readers
// do, and the kind of number that a QVariant's type holds.
#pragma once

#include <QStringView>
#include <QtGlobal>

namespace vexmor::detail {

// The leading integer of a text: whitespace skipped, one optional sign, the digits up to the
// first non-digit; saturated at the 64-bit limits; 0 without digits.
[[nodiscard]] qint64 leadingInteger(QStringView text);

// What a QVariant of the meta-type `typeId` holds: a truth value, a signed integer (char types
// included), an unsigned integer, a floating value, or no number at all.
enum class NumberKind { None, Boolean, Signed, Unsigned, Floating };
[[nodiscard]] NumberKind numberKind(int typeId);

} // namespace vexmor::detail
