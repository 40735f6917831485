/*
 * Checks sets of Unicode code points in changeable and fixed form, from single members to set
 * algebra and serialisation. Many cases use members beyond plane 0, because the bitmap form stores
 * each plane separately and the text form covers plane 0 only. Sets built in one form are
 * converted to the other with mutableObject() and immutableObject(), and comparisons are made on
 * the fixed form. Strings are read as code points, with unpaired surrogates counted as members in
 * their own right.
 */
#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// A set with members in the Basic Multilingual Plane, at both ends of plane 1 and in plane 16.
CharacterSet mixedSet()
{
    // Each range is a start and a length: 0x10000 to 0x10002, 0x1FFFE to 0x1FFFF, and the last
    // code point alone. The positions at the edges of a plane show up as the first and last bytes
    // of its bitmap table.
    MutableCharacterSet set = MutableCharacterSet::characterSetWithCharactersInString(u"az\u00E9");
    set.addCharactersInRange(0x10000, 3);
    set.addCharactersInRange(0x1FFFE, 2);
    set.addCharactersInRange(0x10FFFF, 1);
    return immutableObject(set);
}

TEST(CharacterSetTest, MembershipInEveryPlane)
{
    const CharacterSet set = mixedSet();
    EXPECT_TRUE(set.characterIsMember(u'a'));
    EXPECT_TRUE(set.characterIsMember(u'\u00E9'));
    EXPECT_FALSE(set.characterIsMember(u'b'));
    for (char32_t c : { 0x10000u, 0x10002u, 0x1FFFEu, 0x1FFFFu, 0x10FFFFu })
        EXPECT_TRUE(set.longCharacterIsMember(c)) << std::hex << unsigned(c);
    // These lie just outside the ranges above. 0x110000 is past the end of Unicode and is answered
    // with false, not with an exception.
    for (char32_t c : { 0x10003u, 0x1FFFDu, 0x20000u, 0x10FFFEu, 0x110000u })
        EXPECT_FALSE(set.longCharacterIsMember(c)) << std::hex << unsigned(c);
    // A code unit is tested as itself: the plane-1 members do not make a surrogate a member.
    EXPECT_FALSE(set.characterIsMember(u'\xD800'));
    EXPECT_TRUE(CharacterSet().isEmpty());
}

TEST(CharacterSetTest, StringsAddCodePointsAndLoneSurrogatesAsThemselves)
{
    // U+1F600 as a pair, then a lone high and a lone low surrogate.
    const QString text = u"x\U0001F600"_s + QChar(0xD83D) + u"y"_s + QChar(0xDC00);
    const CharacterSet set = CharacterSet::characterSetWithCharactersInString(text);
    EXPECT_TRUE(set.longCharacterIsMember(0x1F600));
    EXPECT_TRUE(set.characterIsMember(0xD83D));
    EXPECT_TRUE(set.characterIsMember(0xDC00));
    EXPECT_FALSE(set.characterIsMember(0xDE00)); // the low half of the pair
    MutableCharacterSet m = mutableObject(set);
    // Removal reads surrogate pairs in the same way as adding does, so the pair takes out one code
    // point.
    m.removeCharactersInString(u"\U0001F600x");
    EXPECT_FALSE(m.longCharacterIsMember(0x1F600));
    EXPECT_FALSE(m.characterIsMember(u'x'));
    EXPECT_TRUE(m.characterIsMember(u'y'));
}

TEST(CharacterSetTest, BitmapRepresentationRoundTrips)
{
    const CharacterSet set = mixedSet();
    // A table has one bit for each of the 65536 code points of a plane, hence 8192 bytes, and the
    // tables after the first are preceded by a plane number. Planes 2 to 15 have no members and
    // are left out.
    const QByteArray bitmap = set.bitmapRepresentation();
    // The plane 0 table, then plane 1 and plane 16 with their numbers.
    ASSERT_EQ(bitmap.size(), 8192 + 2 * (1 + 8192));
    // 'a' is 97, so its bit is number 1 of byte 12, counted from the lowest bit.
    EXPECT_EQ(uchar(bitmap['a' / 8]), 1u << ('a' % 8));
    EXPECT_EQ(bitmap[8192], char(1));
    // The first three code points of plane 1 set the three lowest bits, 0x07. The last two set the
    // two highest bits of the final byte, 0xC0.
    EXPECT_EQ(uchar(bitmap[8193]), 0x07u);
    EXPECT_EQ(uchar(bitmap[8193 + 8191]), 0xC0u);
    EXPECT_EQ(bitmap[8192 + 8193], char(16));
    EXPECT_EQ(uchar(bitmap[8192 + 8193 + 1 + 8191]), 0x80u);

    EXPECT_EQ(CharacterSet::characterSetWithBitmapRepresentation(bitmap), set);
    // The plane 0 table is written even when the set has no members.
    EXPECT_EQ(CharacterSet().bitmapRepresentation(), QByteArray(8192, '\0'));
    // A short buffer is filled up with zero bytes; an unknown plane number ends the reading.
    EXPECT_EQ(CharacterSet::characterSetWithBitmapRepresentation(QByteArray(1, '\x02')),
        CharacterSet::characterSetWithCharactersInString(u"\x01"));
    // Plane 17 would begin at 0x110000, past the last code point. Its table is full of set bits,
    // so a reader that accepted it would show up at once; the plane 0 members before it are kept.
    QByteArray unknownPlane = bitmap.left(8192);
    unknownPlane.append(char(17)).append(QByteArray(8192, '\xFF'));
    EXPECT_FALSE(CharacterSet::characterSetWithBitmapRepresentation(unknownPlane)
                     .longCharacterIsMember(0x110000));
    EXPECT_EQ(CharacterSet::characterSetWithBitmapRepresentation(unknownPlane),
        CharacterSet::characterSetWithCharactersInString(u"az\u00E9"));
}

TEST(CharacterSetTest, CopiesShareNothing)
{
    const CharacterSet digits = CharacterSet::characterSetWithRange(U'0', 10);
    MutableCharacterSet changeable = mutableObject(digits);
    changeable.addCharactersInString(u"x\U00010400");
    EXPECT_FALSE(digits.characterIsMember(u'x'));
    EXPECT_TRUE(changeable.longCharacterIsMember(0x10400));

    const CharacterSet frozen = immutableObject(changeable);
    // The fixed set was taken before these removals and must still hold both members.
    changeable.removeCharactersInString(u"0");
    changeable.removeCharactersInRange(0x10400, 1);
    EXPECT_TRUE(frozen.characterIsMember(u'0'));
    EXPECT_TRUE(frozen.longCharacterIsMember(0x10400));
    EXPECT_FALSE(changeable.characterIsMember(u'0'));

    // All planes survive the conversions.
    EXPECT_EQ(immutableObject(mutableObject(mixedSet())), mixedSet());
}

TEST(CharacterSetTest, SetAlgebra)
{
    MutableCharacterSet set = MutableCharacterSet::characterSetWithRange(0x10000, 0x100);
    set.addCharactersInRange(U'a', 3);
    // The second range overlaps the first, which ends at 0x100FF, and carries the set on to
    // 0x1010F.
    set.formUnionWithCharacterSet(CharacterSet::characterSetWithRange(0x100F0, 0x20));
    EXPECT_TRUE(set.longCharacterIsMember(0x1010F));
    EXPECT_FALSE(set.longCharacterIsMember(0x10110));

    // z was not in the set and 0x10110 lies one past its end, so both drop out; b, 0x10000 and
    // 0x10105 remain.
    set.formIntersectionWithCharacterSet(
        CharacterSet::characterSetWithCharactersInString(u"bz\U00010000\U00010105\U00010110"));
    EXPECT_EQ(immutableObject(set),
        CharacterSet::characterSetWithCharactersInString(u"b\U00010000\U00010105"));

    // Inversion covers the whole code space, including planes that had no members, so the last
    // code point is now in. Inverting again restores the same set.
    set.invert();
    EXPECT_FALSE(set.characterIsMember(u'b'));
    EXPECT_TRUE(set.characterIsMember(u'a'));
    EXPECT_TRUE(set.characterIsMember(0xFFFF));
    EXPECT_FALSE(set.longCharacterIsMember(0x10105));
    EXPECT_TRUE(set.longCharacterIsMember(0x10104));
    EXPECT_TRUE(set.longCharacterIsMember(0x10FFFF));
    set.invert();
    EXPECT_EQ(immutableObject(set),
        CharacterSet::characterSetWithCharactersInString(u"b\U00010000\U00010105"));
    EXPECT_EQ(CharacterSet().invertedSet().invertedSet(), CharacterSet());

    // Ranges that reach past the last code point are refused.
    EXPECT_THROW((void)CharacterSet::characterSetWithRange(0x10FFFF, 2), std::out_of_range);
    // The start itself must be a valid code point, even when the length is 0.
    EXPECT_THROW(set.addCharactersInRange(0x110000, 0), std::out_of_range);
    // A range may end exactly at the last code point: 0 plus 0x110000 covers the whole code space.
    EXPECT_TRUE(CharacterSet::characterSetWithRange(0, 0x110000).longCharacterIsMember(0x10FFFF));
    EXPECT_TRUE(CharacterSet::characterSetWithRange(U'a', 0).isEmpty());
}

TEST(CharacterSetTest, StandardSets)
{
    const CharacterSet& ws = CharacterSet::whitespaceCharacterSet();
    const CharacterSet& nl = CharacterSet::newlineCharacterSet();
    const CharacterSet& both = CharacterSet::whitespaceAndNewlineCharacterSet();
    const CharacterSet& digits = CharacterSet::decimalDigitCharacterSet();
    // Listing the set as text compares its plane 0 members exactly, so an extra one there would
    // fail as well as a missing one.
    EXPECT_EQ(stringRepresentation(nl), u"\n\u000B\u000C\r\u0085\u2028\u2029"_s);
    EXPECT_TRUE(ws.characterIsMember(u'\t') && ws.characterIsMember(u' ')
        && ws.characterIsMember(u'\u00A0') && ws.characterIsMember(u'\u3000'));
    // Line breaks belong to the other set, and the zero width space is a format character, not a
    // space.
    EXPECT_FALSE(ws.characterIsMember(u'\n') || ws.characterIsMember(u'\u200B'));
    MutableCharacterSet unionOfBoth = mutableObject(ws);
    unionOfBoth.formUnionWithCharacterSet(nl);
    EXPECT_EQ(immutableObject(unionOfBoth), both);
    // Decimal digits of other scripts, also beyond the Basic Multilingual Plane.
    EXPECT_TRUE(digits.characterIsMember(u'\u0663')); // ARABIC-INDIC DIGIT THREE
    EXPECT_TRUE(digits.longCharacterIsMember(0x1D7CE)); // MATHEMATICAL BOLD DIGIT ZERO
    EXPECT_FALSE(digits.characterIsMember(u'\u00B2')); // superscript two is No, not Nd
}

// One row of the table below; the name appears in the trace when the row fails.
struct RepresentationCase {
    const char* name;
    CharacterSet set;
    QString expected;
};

TEST(CharacterSetTest, StringRepresentationListsBmpMembersInOrder)
{
    // The twenty letters A to T. The rows below list them alone and with one more character, to
    // cover both sides of a chunk boundary.
    QString twenty;
    for (char16_t c = u'A'; c < u'A' + 20; ++c)
        twenty.append(QChar(c));
    MutableCharacterSet beyond = MutableCharacterSet::characterSetWithCharactersInString(u"b");
    // This range crosses from plane 0 into plane 1. Neither member appears in the text form, while
    // the surrogate and U+FFFE added next do, as the last row expects.
    beyond.addCharactersInRange(0xFFFF, 2); // U+FFFF and U+10000
    beyond.addCharactersInRange(0xD800, 1);
    beyond.addCharactersInRange(0xFFFE, 1);

    const RepresentationCase cases[] = {
        { "ten digits", CharacterSet::characterSetWithRange(U'0', 10), u"0123456789"_s },
        { "empty", CharacterSet(), u""_s },
        { "one full chunk", CharacterSet::characterSetWithCharactersInString(twenty), twenty },
        { "a chunk and one more",
            CharacterSet::characterSetWithCharactersInString(u"\u4E00"_s + twenty),
            twenty + u"\u4E00"_s },
        { "order is code-point order", CharacterSet::characterSetWithCharactersInString(u"cba"),
            u"abc"_s },
        { "U+FFFF and other planes left out", immutableObject(beyond),
            u"b"_s + QChar(0xD800) + QChar(0xFFFE) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringRepresentation(c.set), c.expected);
    }
    // The inverted empty set has all 65536 code points of plane 0; leaving out U+FFFF gives 65535
    // characters, which is 0xFFFF.
    EXPECT_EQ(stringRepresentation(CharacterSet().invertedSet()).size(), 0xFFFF);
    EXPECT_EQ(stringRepresentation(beyond), u"b"_s + QChar(0xD800) + QChar(0xFFFE));
    // An absent set gives an absent string, in contrast to the empty string for an empty set.
    EXPECT_FALSE(stringRepresentation(std::optional<CharacterSet>()).has_value());
}

} // namespace
