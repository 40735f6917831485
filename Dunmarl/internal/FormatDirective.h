// The conversions of a makeString format as written: "%", an optional "N$" position, flags
// (- + space # 0 and ' , which the "C" locale ignores), a width and a precision (digits, "*" or
// "*N$"), a length (hh h l ll q j z t L) and the conversion character.
#pragma once

#include <QtGlobal>

#include <optional>

namespace vexmor::detail {

// Widths and precisions are held to this, so that no format asks for gigabytes of padding.
inline constexpr int kMaxWidth = 1 << 20;

enum class Length : quint8 { None, Char, Short, Long, LongLong, LongDouble };

// One parsed conversion. A width or precision of -1 is not given.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char16_t conversion = 0;
};

// Where a width or precision comes from: the format, the next argument, or a numbered one.
struct Amount {
    enum class From : quint8 { None, Literal, Next, Position } from = From::None;
    int value = 0;
};

// A conversion as the format writes it: the directive with its flags, length and conversion
// character, where its argument is (`position` from 1, or 0 for the next one) and where its width
// and precision come from.
struct ParsedDirective {
    Directive directive;
    int position = 0;
    Amount width;
    Amount precision;
};

// Reads the conversion that follows a "%", from `p` on, and moves `p` past it. Absent when the
// format ends inside it. The conversion character may be any one: see isKnownConversion.
[[nodiscard]] std::optional<ParsedDirective> readDirective(const char16_t*& p, const char16_t* end);

// d i u o x X c C s S @ p f F e E g G a A; "%%" and "%n" are handled before.
[[nodiscard]] bool isKnownConversion(char16_t c);

} // namespace vexmor::detail
