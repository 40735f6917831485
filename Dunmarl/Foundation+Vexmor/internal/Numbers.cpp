#include "Numbers.h"

#include <QMetaType>

#include <charconv>
#include <limits>
#include <string>

#include <locale.h>
#include <stdlib.h>

namespace vexmor::detail {

qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Counted toward the sign's side, so that the most negative value fits.
    qint64 value = 0;
    constexpr qint64 low = std::numeric_limits<qint64>::min();
    constexpr qint64 high = std::numeric_limits<qint64>::max();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        } else {
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
    }
    return value;
}

double decimalValue(std::string_view text)
{
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // from_chars reads the same numbers as strtod in the C locale, without the locale's lookups
    // and without a copy of the text. It takes no plus sign (nor a second sign after one), and
    // leaves the values beyond the range of a double, rare, to strtod below.
    const bool plus = !text.empty() && text.front() == '+';
    const std::string_view number = plus ? text.substr(1) : text;
    if (!(plus && !number.empty() && number.front() == '-')) {
        double value = 0;
        const char* const end = number.data() + number.size();
        const auto [stop, error] = std::from_chars(number.data(), end, value);
        if (error == std::errc() && stop == end)
            return value;
    }
#endif
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return ::strtod_l(std::string(text).c_str(), nullptr, cLocale);
}

NumberKind numberKind(int typeId)
{
    switch (typeId) {
    case QMetaType::Bool:
        return NumberKind::Boolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return NumberKind::Signed;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return NumberKind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberKind::Floating;
    default:
        return NumberKind::None;
    }
}

} // namespace vexmor::detail
