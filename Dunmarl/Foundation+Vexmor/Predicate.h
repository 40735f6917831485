// Truth tests on values, written in a small predicate language.
//
//     auto p = Predicate::fromFormat(u"self BEGINSWITH[cd] %@", u"abc"_s);
//     p.evaluate(u"ÁBCdef"_s);                        // true
//     Predicate::fromFormat(u"age >= 18 AND %K IN %@", u"city"_s, QStringList { u"Oslo"_s })
//         .evaluate(person);                          // person: a QVariantMap or a QObject*
//
// Grammar (keywords in any case):
//   predicate  := or
//   or         := and { (OR | "||") and }
//   and        := not { (AND | "&&") not }
//   not        := (NOT | "!") not | "(" predicate ")" | TRUEPREDICATE | FALSEPREDICATE | comparison
//   comparison := [ANY | SOME | ALL | NONE] operand operator [modifier] operand
//   operator   := == = != <> < <= =< > >= => BEGINSWITH ENDSWITH CONTAINS LIKE MATCHES IN BETWEEN
//   modifier   := [c] (ignore case) | [d] (ignore diacritics) | [cd]
//   operand    := SELF | key.path | %@ | %K | %1$@ | %1$K | "text" | 'text' | number
//                 | TRUE | YES | FALSE | NO | NIL | NULL | { operand, ... }
// A key path is read from the evaluated object with valueForKeyPath (Object.h); "#name" is the key
// "name" even when it is a keyword. `%@` is the next argument as a value, `%K` the next argument
// (a string) as a key path; `%2$@` names an argument by position. In quoted text \n \t \r \" \'
// \\ and \uXXXX are escapes; any other backslash stays, so LIKE and MATCHES patterns keep theirs.
//
// Meaning:
//   - Text is compared in canonical decomposition, so a precomposed letter equals its decomposed
//     form; [c] folds case and [d] drops marks, both locale-independently.
//   - BEGINSWITH, ENDSWITH, CONTAINS, LIKE (* any run, ? one character, \ escapes) and MATCHES
//     (a regular expression that must match the whole text) read numbers and URLs as their text;
//     they are false when either side is nil or has no text, and an empty needle is never found.
//     A match never covers only part of a letter with marks.
//   - == compares numbers by exact value whatever their types (1 == 1.0, TRUE == 1, but
//     2^53 + 1 != 2^53 as a double), text by text, lists element by element; nil == nil. != is the
//     negation of ==. Numbers, text order and values of other types mean here what they mean for
//     the list operations (equal and order in Array.h); the predicates add nil and the [c] and [d]
//     options.
//   - < <= > >= BETWEEN order numbers by exact value, text by code point, dates and times by time,
//     other values of one type as Qt orders them; other pairs are incomparable and the comparison
//     is false.
//   - IN: the left side equals an element of the right-hand list, or is a substring of the
//     right-hand text. CONTAINS on a list: an element equals the right side.
//   - ANY/SOME, ALL, NONE apply the comparison to each element of a list on the left (a single
//     value counts as one element, nil as none; so ALL and NONE hold for no elements).
// Evaluation never throws; an absent key reads as nil. A Predicate is immutable and cheap to copy,
// and one may be evaluated from several threads at once. Nesting is limited to 256 levels.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>

namespace DUNMARL_CORE_EXPORT vexmor {

namespace DUNMARL_CORE_NO_EXPORT detail {

struct PredicateNode;

template <class T>
concept QObjectPointer = std::is_pointer_v<T> && std::is_base_of_v<QObject,
    std::remove_cv_t<std::remove_pointer_t<T>>>;

// How one argument of fromFormat becomes a value: text of every kind as QString, a QObject
// subclass pointer as QObject*, absent as nil, everything else through QVariant::fromValue.
template <class T>
QVariant predicateArgument(const T& value)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (std::is_same_v<T, QString>)
        return value;
    else if constexpr (std::is_convertible_v<const T&, const char*>)
        return QString::fromUtf8(value);
    else if constexpr (std::is_constructible_v<QStringView, const T&>)
        return QStringView(value).toString();
    else if constexpr (QObjectPointer<T>)
        return QVariant::fromValue(const_cast<QObject*>(static_cast<const QObject*>(value)));
    else if constexpr (isSpecialization<T, std::optional>)
        return value ? predicateArgument(*value) : QVariant();
    else
        return QVariant::fromValue(value);
}

} // namespace detail

class Predicate {
public:
    // Parses `format`; `arguments` fill its placeholders. Throws std::invalid_argument, naming the
    // offset, when the format does not parse, when it has more placeholders than arguments, when a
    // %K argument is not a key path, or when a constant MATCHES pattern is not a valid expression.
    // Arguments beyond the placeholders are ignored. A lone QVariantList passed here is the list of
    // arguments; to pass one list as a single value, use the variadic form with QVariant(list).
    [[nodiscard]] static Predicate fromFormat(QStringView format, const QVariantList& arguments);

    // The same with the arguments given one by one (QString, numbers, bool, QStringList,
    // QVariantList, QVariantMap, QObject pointers, std::optional of these, ...).
    template <class... Args>
    [[nodiscard]] static Predicate fromFormat(QStringView format, const Args&... args)
    {
        return fromFormat(format, QVariantList { detail::predicateArgument(args)... });
    }

    // True when the object satisfies the predicate. Never throws.
    [[nodiscard]] bool evaluate(const QVariant& object) const;

    // The parsed predicate as canonical text: keywords in capitals, arguments written in as
    // literals (`SELF BEGINSWITH[cd] "abc"`). It parses back to the same predicate, except where
    // a value has no literal form (shown as <TypeName>) or a %K key is not a plain name.
    [[nodiscard]] QString predicateFormat() const;

private:
    DUNMARL_CORE_NO_EXPORT explicit Predicate(std::shared_ptr<const detail::PredicateNode> root);

    std::shared_ptr<const detail::PredicateNode> root_;
};

} // namespace vexmor
