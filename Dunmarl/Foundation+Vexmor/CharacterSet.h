// Sets of Unicode code points, in every plane from U+0000 to U+10FFFF.
//
// `CharacterSet` is a fixed value: copies share one read-only table and cost a reference count.
// `MutableCharacterSet` is the changeable form; `mutableObject` and `immutableObject` convert
// between the two, and the copy never shares anything with its source.
//
//     MutableCharacterSet digits = mutableObject(CharacterSet::decimalDigitCharacterSet());
//     digits.addCharactersInString(u",.");
//     CharacterSet number = immutableObject(digits);
//     number.characterIsMember(u'7');                         // true
//     stringRepresentation(CharacterSet::characterSetWithRange(U'0', 10));   // u"0123456789"
//
// Membership of a code unit is one bit test; a code point beyond the Basic Multilingual Plane is
// looked up in a sorted list of ranges. The surrogate values U+D800 to U+DFFF are code points like
// any other here: a string adds a lone surrogate as itself and a valid pair as the code point it
// encodes.
//
// The serialised form (`bitmapRepresentation`) is 8192 bytes for the Basic Multilingual Plane, one
// bit per code point (code point c is bit c % 8 of byte c / 8, least significant bit first), then,
// for each further plane that has members, in ascending order, one byte holding the plane number
// (1 to 16) followed by that plane's 8192 bytes in the same layout.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace DUNMARL_CORE_EXPORT vexmor {

// The table behind a character set; its members are exported for the inline tests below, but it
// is no part of the interface.
namespace support {

// An inclusive range of code points beyond the Basic Multilingual Plane.
struct CodePointRange {
    char32_t first;
    char32_t last;
    friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};

struct CharacterSetTable {
    // One bit per code point of U+0000 to U+FFFF.
    std::array<std::uint64_t, 1024> bmp {};
    // Members from U+10000 up: sorted, disjoint and never adjacent.
    std::vector<CodePointRange> supplementary;

    bool containsUnit(char16_t c) const { return (bmp[c >> 6] >> (c & 63)) & 1; }
    bool contains(char32_t c) const;
    friend bool operator==(const CharacterSetTable&, const CharacterSetTable&) = default;
};

} // namespace support

class MutableCharacterSet;

class CharacterSet {
public:
    // The empty set.
    CharacterSet();

    // The members of `bitmap`, read as the serialised form above. Bytes missing at the end count
    // as zero; a plane number outside 1 to 16 ends the reading, and what follows it is ignored.
    [[nodiscard]] static CharacterSet characterSetWithBitmapRepresentation(
        const QByteArray& bitmap);
    // Every code point of the text (a valid surrogate pair counts as one code point).
    [[nodiscard]] static CharacterSet characterSetWithCharactersInString(QStringView text);
    // The `length` code points from `location` on; empty for length 0. Throws std::out_of_range
    // when the range reaches past U+10FFFF.
    [[nodiscard]] static CharacterSet characterSetWithRange(char32_t location, char32_t length);

    // The standard sets, built once from the Unicode data of ICU:
    // general category Zs and the tab (U+0009);
    [[nodiscard]] static const CharacterSet& whitespaceCharacterSet();
    // U+000A to U+000D, U+0085, U+2028 and U+2029;
    [[nodiscard]] static const CharacterSet& newlineCharacterSet();
    // the union of the two: general category Z, U+0009 to U+000D and U+0085;
    [[nodiscard]] static const CharacterSet& whitespaceAndNewlineCharacterSet();
    // general category Nd, the decimal digits of every script.
    [[nodiscard]] static const CharacterSet& decimalDigitCharacterSet();

    // True when the code unit, taken as a code point of the Basic Multilingual Plane, is a member.
    [[nodiscard]] bool characterIsMember(char16_t c) const { return table_->containsUnit(c); }
    // True when the code point is a member; false above U+10FFFF.
    [[nodiscard]] bool longCharacterIsMember(char32_t c) const { return table_->contains(c); }
    // True when the set has no member in any plane.
    [[nodiscard]] bool isEmpty() const;
    // The complete serialised form; characterSetWithBitmapRepresentation of it gives an equal set.
    [[nodiscard]] QByteArray bitmapRepresentation() const;
    // The set of every code point that is not a member.
    [[nodiscard]] CharacterSet invertedSet() const;

    // Two sets are equal when they have the same members.
    friend bool operator==(const CharacterSet& a, const CharacterSet& b)
    {
        return a.table_ == b.table_ || *a.table_ == *b.table_;
    }

private:
    friend class MutableCharacterSet;
    explicit CharacterSet(std::shared_ptr<const support::CharacterSetTable> table);
    std::shared_ptr<const support::CharacterSetTable> table_;
};

// A changeable set of code points. Copies are independent of each other.
class MutableCharacterSet {
public:
    // The empty set.
    MutableCharacterSet();

    // As the factories of CharacterSet, giving the changeable form.
    [[nodiscard]] static MutableCharacterSet characterSetWithBitmapRepresentation(
        const QByteArray& bitmap);
    [[nodiscard]] static MutableCharacterSet characterSetWithCharactersInString(QStringView text);
    [[nodiscard]] static MutableCharacterSet characterSetWithRange(
        char32_t location, char32_t length);

    [[nodiscard]] bool characterIsMember(char16_t c) const { return table_.containsUnit(c); }
    [[nodiscard]] bool longCharacterIsMember(char32_t c) const { return table_.contains(c); }
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] QByteArray bitmapRepresentation() const;

    // Adds (removes) every code point of the text; a valid surrogate pair is one code point.
    void addCharactersInString(QStringView text);
    void removeCharactersInString(QStringView text);
    // Adds (removes) the `length` code points from `location` on. Throws std::out_of_range when the
    // range reaches past U+10FFFF.
    void addCharactersInRange(char32_t location, char32_t length);
    void removeCharactersInRange(char32_t location, char32_t length);
    // Makes the set the union (intersection) of itself and `other`.
    void formUnionWithCharacterSet(const CharacterSet& other);
    void formUnionWithCharacterSet(const MutableCharacterSet& other);
    void formIntersectionWithCharacterSet(const CharacterSet& other);
    void formIntersectionWithCharacterSet(const MutableCharacterSet& other);
    // Makes every member a non-member and every non-member, up to U+10FFFF, a member.
    void invert();

    friend bool operator==(const MutableCharacterSet& a, const MutableCharacterSet& b)
    {
        return a.table_ == b.table_;
    }

private:
    friend class CharacterSet;
    support::CharacterSetTable table_;
};

template <class T>
concept CharacterSetReceiver
    = std::same_as<T, CharacterSet> || std::same_as<T, MutableCharacterSet>;

// A changeable set with exactly the receiver's members, in all planes, made from its serialised
// form.
[[nodiscard]] MutableCharacterSet mutableObject(const CharacterSet& set);
// A fixed set with exactly the receiver's members, in all planes, made from its serialised form.
[[nodiscard]] CharacterSet immutableObject(const MutableCharacterSet& set);

// The members from U+0000 to U+FFFE in ascending order, one code unit each (surrogate members
// appear as lone code units). Members beyond the Basic Multilingual Plane and U+FFFF never appear.
[[nodiscard]] QString stringRepresentation(const CharacterSet& set);
[[nodiscard]] QString stringRepresentation(const MutableCharacterSet& set);

VEXMOR_PROPAGATE_ABSENT(mutableObject, CharacterSetReceiver)
VEXMOR_PROPAGATE_ABSENT(immutableObject, CharacterSetReceiver)
VEXMOR_PROPAGATE_ABSENT(stringRepresentation, CharacterSetReceiver)

} // namespace vexmor
