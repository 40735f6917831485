/*
 * Turns the characters after a "%" into a ParsedDirective, going from left to right through
 * position, flags, width, precision, length and conversion character. The steps share one pointer,
 * and a step that finds nothing of its own leaves it in place. A width or precision that comes
 * from an argument is only recorded as an Amount, because the arguments are not known here;
 * makeString.cpp looks them up afterwards.
 */
#include "FormatDirective.h"

#include <algorithm>

namespace vexmor::detail {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads decimal digits, saturating at kMaxWidth.
int readNumber(const char16_t*& p, const char16_t* end)
{
    int value = 0;
    while (p < end && isDigit(*p)) {
        // Clamping at each digit bounds the sum at 1048576 * 10 + 9, which fits an int however
        // many digits follow.
        value = std::min(value * 10 + int(*p - u'0'), kMaxWidth);
        ++p;
    }
    return value;
}

// A width or precision: "*", "*N$" or digits; nothing when none is written.
Amount readAmount(const char16_t*& p, const char16_t* end)
{
    Amount amount;
    if (p < end && *p == u'*') {
        ++p;
        amount.from = Amount::From::Next;
        const char16_t* save = p;
        if (p < end && isDigit(*p)) {
            int n = readNumber(p, end);
            if (p < end && *p == u'$' && n > 0) {
                ++p;
                amount.from = Amount::From::Position;
                amount.value = n;
            } else {
                // Digits without a "$" are no position, nor is "*0$", so the pointer returns to
                // just after the star. In "%*5d" the 5 is then taken as the conversion character.
                p = save;
            }
        }
    } else if (p < end && isDigit(*p)) {
        amount.from = Amount::From::Literal;
        amount.value = readNumber(p, end);
    }
    return amount;
}

} // namespace

std::optional<ParsedDirective> readDirective(const char16_t*& p, const char16_t* end)
{
    ParsedDirective parsed;
    Directive& directive = parsed.directive;
    int& position = parsed.position;
    // Digits here may be a position or a width, and only a following "$" tells: "%2$d" gives
    // position 2, while "%12d" rewinds and 12 is read again as the width. A leading 0 is left out
    // because it is a flag.
    if (p < end && *p >= u'1' && *p <= u'9') {
        const char16_t* save = p;
        const int n = readNumber(p, end);
        if (p < end && *p == u'$')
            position = n, ++p;
        else
            p = save;
    }
    for (bool flags = true; flags && p < end;) {
        switch (*p) {
        case u'-':
            directive.left = true;
            break;
        case u'+':
            directive.plus = true;
            break;
        case u' ':
            directive.space = true;
            break;
        case u'#':
            directive.alt = true;
            break;
        case u'0':
            directive.zero = true;
            break;
        case u'\'':
            break; // grouping: the "C" locale has none
        default:
            flags = false;
            // Continues the for loop, not the switch, so the character that ended the flags is not
            // skipped.
            continue;
        }
        ++p;
    }
    parsed.width = readAmount(p, end);
    Amount& precision = parsed.precision;
    if (p < end && *p == u'.') {
        ++p;
        precision = readAmount(p, end);
        // A lone "." means precision 0, which keeps "%.f" distinct from "%f".
        if (precision.from == Amount::From::None)
            precision = { Amount::From::Literal, 0 };
    }
    if (p < end) {
        switch (*p) {
        case u'h':
            ++p;
            directive.length = Length::Short;
            if (p < end && *p == u'h')
                ++p, directive.length = Length::Char;
            break;
        case u'l':
            ++p;
            directive.length = Length::Long;
            if (p < end && *p == u'l')
                ++p, directive.length = Length::LongLong;
            break;
        case u'q':
        case u'j':
        case u'z':
        case u't':
            ++p;
            directive.length = Length::LongLong;
            break;
        case u'L':
            ++p;
            directive.length = Length::LongDouble;
            break;
        default:
            break;
        }
    }
    if (p >= end)
        return std::nullopt;
    // Accepts "%" and "n" too; the caller must test for those before asking isKnownConversion,
    // which rejects both.
    directive.conversion = *p++;
    return parsed;
}

bool isKnownConversion(char16_t c)
{
    switch (c) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'c':
    case u'C':
    case u's':
    case u'S':
    case u'@':
    case u'p':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return true;
    default:
        return false;
    }
}

} // namespace vexmor::detail
