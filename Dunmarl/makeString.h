// Type-safe printf-style formatting into a QString, plus "%@" for the text of any value.
//
//     makeString(u"%@ => %@\n", oldName, newName);
//     makeString(u"Directory has %lu files but file lists %lu names.", files, names);
//     makeString("%-4s|%5.1f|%#06x|%@", "id", 2.25, 255, std::nullopt);
//                                      // "id  |  2.2|0x00ff|(null)"
//
// The format takes the C conversions d i u o x X c s p f F e E g G a A, and three more: %@ (the
// description of a value, see describe() below), %S (a string, the same as %s here) and %C (a
// character given by its code point, as is %lc). Flags - + space # 0 and ' (accepted, no grouping),
// width and precision (digits or *, read from an integer argument; a negative * width pads on the
// right), length modifiers hh h l ll q j z t L, positional arguments ("%2$@", "%1$*2$d"), "%%".
// "%n" writes nothing and takes no argument. An unknown conversion is copied literally, and so is
// a "%" that ends the format. Every value comes from the argument list, never from the format of
// another argument: an argument "%@" is inserted as it is.
//
// The output does not depend on the C locale: the decimal point is always ".".
//
// Integer conversions truncate to the width the length modifier names, as C does: none means 32
// bits (int), hh 8, h 16, and l ll q j z t L 64; d and i read the bits as signed, u o x X as
// unsigned. So "%hd" of 70000 is "4464", "%lu" of -1 is "18446744073709551615", "%u" of -1 is
// "4294967295" and "%hhx" of 0x1ff is "ff". A positional argument ("%2$d") does not move the
// running position that the conversions without one use.
//
// Each argument keeps its kind, and a conversion of another kind still gives defined text:
// - a floating value under an integer conversion (or %c, %C, %p) is truncated toward zero (NaN is
//   0, values beyond the 64-bit range saturate) and then truncated to the length as above;
// - an integer, character or pointer under a floating conversion is converted to that value;
// - a pointer under an integer conversion is its address; an integer under %p is shown as one;
// - a string or another described value under any numeric, character or pointer conversion is
//   inserted as its text, with the width applied and the precision ignored;
// - any value under %s, %S or %@ is its description: integers in decimal, floating values in
//   their shortest round-trip form, characters as themselves, pointers as "0x..." (%p's form);
// - an absent value (std::nullopt or an empty std::optional, nullptr, a null const char*, a null
//   QObject*, an invalid QVariant) inserts "(null)" under every conversion, and formatting goes on;
// - a missing argument (fewer arguments than conversions) is treated as absent: "(null)". Extra
//   arguments are ignored. A * whose argument is missing or not an integer counts as not given.
// %c of an integer takes its low 8 bits as a Latin-1 character, as C does; %C and %lc take the
// whole value as a code point (above U+10FFFF: U+FFFD). A character argument (char, char16_t,
// char32_t, QChar) is inserted as itself by %c, %C and %@. Width and precision of text count
// UTF-16 code units; the precision never splits a surrogate pair. Widths and precisions are
// capped at 1048576.
//
// describe() is the extension point of %@: for a type it does not know, makeString calls
// `QString describe(const T&)`, found by overload or argument-dependent lookup. Declare it in the
// namespace of your type; a type of the global namespace (a Qt type) takes its describe() in this
// header, or in the global namespace, because lookup looks only where the type lives. Pointers
// other than text and QObject pointers are inserted as addresses. A type without a describe() is a
// compile-time error.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QUtf8StringView>
#include <QVariant>

#include <concepts>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace DUNMARL_CORE_EXPORT vexmor {
// What the templates of this header call from the program's own code: exported for that, but no
// part of the interface; it may change with any release.
namespace support {

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, char8_t> || std::same_as<T,
    char16_t> || std::same_as<T, char32_t> || std::same_as<T, wchar_t> || std::same_as<T, QChar>;
template <class T>
concept IntegerType = std::integral<T> && !std::same_as<T, bool> && !CharacterType<T>;

template <class T>
inline constexpr bool isUtf16Text
    = std::same_as<T,
          QStringView> || std::same_as<T, std::u16string> || std::same_as<T, std::u16string_view>;
template <class T>
inline constexpr bool isUtf8Text
    = std::same_as<T,
          QUtf8StringView> || std::same_as<T, QByteArray> || std::same_as<T, QByteArrayView> || std::same_as<T, std::string> || std::same_as<T, std::string_view>;

[[nodiscard]] QString decimal(qint64 value);
[[nodiscard]] QString decimal(quint64 value);
[[nodiscard]] QString shortest(float value);
[[nodiscard]] QString shortest(double value);
[[nodiscard]] QString shortest(long double value);
[[nodiscard]] QString character(char32_t codePoint);
[[nodiscard]] QString joinedAsList(const QStringList& descriptions);
[[nodiscard]] QString joinedAsMap(const QList<std::pair<QString, QString>>& descriptions);
[[nodiscard]] QString describeVariant(const QVariant& value);

} // namespace support
} // namespace vexmor

namespace DUNMARL_CORE_EXPORT vexmor {

// The text of a value, as %@ inserts it. Text inserts itself; byte strings are UTF-8 (invalid
// sequences become U+FFFD); a null const char* is "(null)".
[[nodiscard]] QString describe(const QString& text);
[[nodiscard]] QString describe(QStringView text);
[[nodiscard]] QString describe(QLatin1StringView text);
[[nodiscard]] QString describe(const QByteArray& utf8);
[[nodiscard]] QString describe(const std::string& utf8);
[[nodiscard]] QString describe(std::string_view utf8);
[[nodiscard]] QString describe(const char* utf8);
// A character is itself: char as a Latin-1 byte, the others as a UTF-16 unit or code point.
template <support::CharacterType C>
[[nodiscard]] QString describe(C c);
// "1" or "0".
template <std::same_as<bool> B>
[[nodiscard]] QString describe(B value);
// Integers in decimal; floating values in their shortest round-trip form (0.1 is "0.1", 3.0 is
// "3", 1e300 is "1e+300"), "nan", "inf" and "-inf".
template <support::IntegerType T>
[[nodiscard]] QString describe(T value);
template <std::floating_point T>
[[nodiscard]] QString describe(T value);
// The URL's string form: a local file is "file:///path"; the empty URL is "".
[[nodiscard]] QString describe(const QUrl& url);
// By the contained type: text, numbers, URLs, objects, lists and maps as their own describe()
// gives them; another type by its conversion to text or its debug form; an invalid (or null
// pointer) QVariant is "(null)". Only a QVariant itself is taken here, not the many types that
// convert to one, so that a type without a describe() of its own is an error, not a surprise.
template <std::same_as<QVariant> V>
[[nodiscard]] QString describe(const V& value);
// "<ClassName: 0xADDRESS>" with the class name of the most derived class, whatever the
// objectName; a null pointer is "(null)".
[[nodiscard]] QString describe(const QObject* object);
// One element per line, indented by four spaces, nested descriptions indented with it:
// "(\n    a,\n    b\n)"; the empty list is "(\n)".
template <class T>
[[nodiscard]] QString describe(const QList<T>& list);
// One entry per line in key order: "{\n    key = value;\n}"; the empty map is "{\n}".
template <class K, class V>
[[nodiscard]] QString describe(const QMap<K, V>& map);
// "(null)" when absent, otherwise the value's description.
template <class T>
[[nodiscard]] QString describe(const std::optional<T>& value);

// True for the types describe() accepts (declared above or found by argument-dependent lookup).
template <class T>
concept Describable = requires(const T& value)
{
    {
        describe(value)
        } -> std::convertible_to<QString>;
};

template <support::CharacterType C>
QString describe(C c)
{
    if constexpr (std::same_as<C, QChar>)
        return QString(c);
    else if constexpr (std::same_as<C, char> || std::same_as<C, char8_t>)
        return support::character(static_cast<unsigned char>(c));
    else
        return support::character(static_cast<char32_t>(c));
}

template <std::same_as<bool> B>
QString describe(B value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

template <support::IntegerType T>
QString describe(T value)
{
    if constexpr (std::is_signed_v<T>)
        return support::decimal(static_cast<qint64>(value));
    else
        return support::decimal(static_cast<quint64>(value));
}

template <std::floating_point T>
QString describe(T value)
{
    return support::shortest(value);
}

template <std::same_as<QVariant> V>
QString describe(const V& value)
{
    return support::describeVariant(value);
}

template <class T>
QString describe(const QList<T>& list)
{
    QStringList descriptions;
    descriptions.reserve(list.size());
    for (const T& element : list)
        descriptions.append(describe(element));
    return support::joinedAsList(descriptions);
}

template <class K, class V>
QString describe(const QMap<K, V>& map)
{
    QList<std::pair<QString, QString>> descriptions;
    descriptions.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        descriptions.append({ describe(it.key()), describe(it.value()) });
    return support::joinedAsMap(descriptions);
}

template <class T>
QString describe(const std::optional<T>& value)
{
    return value ? describe(*value) : QStringLiteral("(null)");
}

} // namespace vexmor

namespace DUNMARL_CORE_EXPORT vexmor {
namespace support {

// One argument of makeString, erased to what the formatter needs. It refers to the caller's value
// and lives only during the call; a described value becomes text only when a conversion needs it.
struct FormatArg {
    enum class Kind : quint8 {
        Absent,
        Signed,
        Unsigned,
        Character,
        Floating,
        Text,
        Pointer,
        Object,
    };
    enum class Encoding : quint8 { Utf16, Latin1, Utf8 };
    enum class Real : quint8 { Float, Double, LongDouble };
    struct TextRef {
        const void* data;
        qsizetype size;
    };
    struct ObjectRef {
        const void* object;
        QString (*describe)(const void*);
    };

    Kind kind = Kind::Absent;
    Encoding encoding = Encoding::Utf16; // of Text
    Real real = Real::Double; // of Floating
    bool byteCharacter = false; // a Character of type char or char8_t: a Latin-1 byte
    union {
        qint64 signedValue; // Signed, Character
        quint64 unsignedValue; // Unsigned, Pointer
        double doubleValue; // Floating (Float and Double)
        long double longDoubleValue; // Floating (LongDouble)
        TextRef text;
        ObjectRef object;
    };

    constexpr FormatArg()
        : signedValue(0)
    {
    }

    static FormatArg absent() { return FormatArg(); }
    static FormatArg ofSigned(qint64 value)
    {
        FormatArg a;
        a.kind = Kind::Signed;
        a.signedValue = value;
        return a;
    }
    static FormatArg ofUnsigned(quint64 value)
    {
        FormatArg a;
        a.kind = Kind::Unsigned;
        a.unsignedValue = value;
        return a;
    }
    static FormatArg ofCharacter(qint64 value, bool byte)
    {
        FormatArg a;
        a.kind = Kind::Character;
        a.signedValue = value;
        a.byteCharacter = byte;
        return a;
    }
    static FormatArg ofDouble(double value, Real real)
    {
        FormatArg a;
        a.kind = Kind::Floating;
        a.real = real;
        a.doubleValue = value;
        return a;
    }
    static FormatArg ofLongDouble(long double value)
    {
        FormatArg a;
        a.kind = Kind::Floating;
        a.real = Real::LongDouble;
        a.longDoubleValue = value;
        return a;
    }
    static FormatArg ofText(const void* data, qsizetype size, Encoding encoding)
    {
        FormatArg a;
        a.kind = Kind::Text;
        a.encoding = encoding;
        a.text = { data, size };
        return a;
    }
    static FormatArg ofPointer(const void* pointer)
    {
        FormatArg a;
        a.kind = Kind::Pointer;
        a.unsignedValue = quint64(reinterpret_cast<quintptr>(pointer));
        return a;
    }
    static FormatArg ofObject(const void* object, QString (*describe)(const void*))
    {
        FormatArg a;
        a.kind = Kind::Object;
        a.object = { object, describe };
        return a;
    }
};

template <class T>
QString describeErased(const void* value)
{
    return describe(*static_cast<const T*>(value));
}
QString describeQObject(const void* object);
QString describeWideText(const void* text);
// The erased form of a QVariant: its common contents directly, the rest through describe().
FormatArg formatArgOf(const QVariant& value);

template <class>
inline constexpr bool alwaysFalse = false;

// GCC's uninitialised-use analysis loses track of the engaged check of an empty std::optional
// once sanitizers instrument the code, and warns about the value it never reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class T>
FormatArg formatArgOf(const T& value)
{
    using U = std::remove_cv_t<T>;
    using Encoding = FormatArg::Encoding;
    if constexpr (detail::isSpecialization<U, std::optional>) {
        return value ? formatArgOf(*value) : FormatArg::absent();
    } else if constexpr (std::same_as<U, std::nullptr_t> || std::same_as<U, std::nullopt_t>) {
        return FormatArg::absent();
    } else if constexpr (std::same_as<U, bool>) {
        return FormatArg::ofUnsigned(value ? 1 : 0);
    } else if constexpr (std::same_as<U, QChar>) {
        return FormatArg::ofCharacter(value.unicode(), false);
    } else if constexpr (CharacterType<U>) {
        constexpr bool byte = std::same_as<U, char> || std::same_as<U, char8_t>;
        return FormatArg::ofCharacter(qint64(value), byte);
    } else if constexpr (std::integral<U>) {
        if constexpr (std::is_signed_v<U>)
            return FormatArg::ofSigned(value);
        else
            return FormatArg::ofUnsigned(value);
    } else if constexpr (std::same_as<U, long double>) {
        return FormatArg::ofLongDouble(value);
    } else if constexpr (std::floating_point<U>) {
        using Real = FormatArg::Real;
        constexpr Real real = std::same_as<U, float> ? Real::Float : Real::Double;
        return FormatArg::ofDouble(value, real);
    } else if constexpr (std::is_enum_v<U>) {
        if constexpr (Describable<U>)
            return FormatArg::ofObject(&value, &describeErased<U>);
        else
            return formatArgOf(static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_array_v<U>) {
        // A character array is text up to its first NUL; other arrays are pointers.
        using E = std::remove_cv_t<std::remove_extent_t<U>>;
        constexpr qsizetype capacity = qsizetype(std::extent_v<U>);
        if constexpr (std::same_as<E, char> || std::same_as<E, char8_t>) {
            const auto* bytes = reinterpret_cast<const char*>(value);
            return FormatArg::ofText(
                bytes, qsizetype(::strnlen(bytes, size_t(capacity))), Encoding::Utf8);
        } else if constexpr (std::same_as<E, char16_t> || std::same_as<E, QChar>) {
            qsizetype size = 0;
            while (size < capacity && value[size] != E(0))
                ++size;
            return FormatArg::ofText(value, size, Encoding::Utf16);
        } else {
            return formatArgOf(static_cast<const E*>(value));
        }
    } else if constexpr (std::is_pointer_v<U>) {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::same_as<P, char> || std::same_as<P, char8_t>) {
            if (!value)
                return FormatArg::absent();
            const auto* bytes = reinterpret_cast<const char*>(value);
            return FormatArg::ofText(bytes, qsizetype(std::strlen(bytes)), Encoding::Utf8);
        } else if constexpr (std::same_as<P, char16_t>) {
            if (!value)
                return FormatArg::absent();
            const qsizetype size = qsizetype(std::char_traits<char16_t>::length(value));
            return FormatArg::ofText(value, size, Encoding::Utf16);
        } else if constexpr (std::same_as<P, wchar_t>) {
            if (!value)
                return FormatArg::absent();
            return FormatArg::ofObject(value, &describeWideText);
        } else if constexpr (std::is_base_of_v<QObject, P>) {
            if (!value)
                return FormatArg::absent();
            return FormatArg::ofObject(static_cast<const QObject*>(value), &describeQObject);
        } else {
            return FormatArg::ofPointer(static_cast<const void*>(value));
        }
    } else if constexpr (std::same_as<U, QString>) {
        return FormatArg::ofText(value.constData(), value.size(), Encoding::Utf16);
    } else if constexpr (isUtf16Text<U>) {
        return FormatArg::ofText(value.data(), qsizetype(value.size()), Encoding::Utf16);
    } else if constexpr (std::same_as<U, QLatin1StringView>) {
        return FormatArg::ofText(value.data(), value.size(), Encoding::Latin1);
    } else if constexpr (isUtf8Text<U>) {
        return FormatArg::ofText(value.data(), qsizetype(value.size()), Encoding::Utf8);
    } else if constexpr (Describable<U>) {
        return FormatArg::ofObject(&value, &describeErased<U>);
    } else if constexpr (std::is_base_of_v<QObject, U>) {
        return FormatArg::ofObject(static_cast<const QObject*>(&value), &describeQObject);
    } else {
        static_assert(alwaysFalse<U>, "makeString: no describe(const T&) for this argument type");
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The formatter behind makeString; a null UTF-8 format throws std::invalid_argument.
[[nodiscard]] QString formatted(QStringView format, const FormatArg* args, qsizetype count);
[[nodiscard]] QString formatted(const char* utf8Format, const FormatArg* args, qsizetype count);

} // namespace support
} // namespace vexmor

namespace DUNMARL_CORE_EXPORT vexmor {

// The format filled with the arguments; see the top of this file for the rules.
template <class... Args>
[[nodiscard]] QString makeString(QStringView format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return support::formatted(format, nullptr, 0);
    } else {
        const support::FormatArg erased[] = { support::formatArgOf(args)... };
        return support::formatted(format, erased, qsizetype(sizeof...(Args)));
    }
}

// The same with a UTF-8 format. The format must be present: a null pointer throws
// std::invalid_argument.
template <class... Args>
[[nodiscard]] QString makeString(const char* format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return support::formatted(format, nullptr, 0);
    } else {
        const support::FormatArg erased[] = { support::formatArgOf(args)... };
        return support::formatted(format, erased, qsizetype(sizeof...(Args)));
    }
}

} // namespace vexmor
