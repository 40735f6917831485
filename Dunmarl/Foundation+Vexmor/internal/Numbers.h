// Reading numbers from the start of a text, as the C library's integer readers do.
#pragma once

#include <QStringView>
#include <QtGlobal>

namespace vexmor::detail {

// The leading integer of a text: whitespace skipped, one optional sign, the digits up to the
// first non-digit; saturated at the 64-bit limits; 0 without digits.
[[nodiscard]] qint64 leadingInteger(QStringView text);

} // namespace vexmor::detail
