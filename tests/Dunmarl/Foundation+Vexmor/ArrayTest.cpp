/*
 * Pins down the behaviour of the list helpers for string lists, variant lists and lists of object
 * pointers. Two notions of sameness run through the cases: equality by value, where 1 and 1.0
 * agree, and identity, where strings must share storage and objects an address. Absent input is a
 * second thread: a missing element is skipped, not found or refused with an exception depending on
 * the helper, while a missing list gives an absent, false or zero result. Helpers that return a
 * new list are tested apart from those that change their argument in place. Many cases run as
 * tables, with a trace naming the row that fails.
 */
#include "Dunmarl/Foundation+Vexmor/Array.h"

#include "support/TestSupport.h"

#include <QDate>
#include <QFile>
#include <QObject>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// The letters name the sample elements. NOLINTNEXTLINE(readability-identifier-naming)
const QString A = u"A"_s, B = u"B"_s, C = u"C"_s, D = u"D"_s;

TEST(ArrayTest, VariantEqualityIsByValueAndKind)
{
    struct Case {
        QVariant a, b;
        bool equal;
    };
    // Numbers compare by their exact value, whatever their type. The third row has equal bits in
    // 64-bit form but different values, and the fourth would come out equal if the integer were
    // first rounded to a double. Numbers and strings stay different, also inside nested lists and
    // maps.
    const Case cases[] = {
        { 1, 1.0, true },
        { true, 1, true },
        { qlonglong(-1), qulonglong(std::numeric_limits<quint64>::max()), false },
        { qlonglong(9007199254740993LL), 9007199254740992.0, false }, // 2^53 + 1 is no double
        { 1, u"1"_s, false },
        { u"a"_s, u"a"_s, true },
        { QVariantList { 1, u"x"_s }, QVariantList { 1.0, u"x"_s }, true },
        { QVariantMap { { u"k"_s, 2 } }, QVariantMap { { u"k"_s, 2.0 } }, true },
        { QVariantMap { { u"k"_s, 2 } }, QVariantMap { { u"k"_s, u"2"_s } }, false },
        { QVariant::fromValue(nullptr), QVariant::fromValue(nullptr), true },
        { QDate(2024, 1, 2), QDate(2024, 1, 2), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(QVariantList { c.a, c.b }).toStdString());
        // Equality is observed through contains(), with a one-element list for the left side.
        EXPECT_EQ(contains(QVariantList { c.a }, c.b), c.equal);
    }
    // An invalid variant stands for no object, so it is not found even in a list that holds one. A
    // variant holding nullptr is a real value and equals another such variant, as the table shows.
    EXPECT_FALSE(contains(QVariantList { QVariant() }, QVariant()));
    EXPECT_FALSE(contains(QStringList { A }, std::optional<QString>()));
    EXPECT_TRUE(contains(QStringList { A, B }, B));
    EXPECT_TRUE(contains(QStringList { A, B }, u"B"));
    EXPECT_TRUE(contains(QVariantList { 1, B }, QStringView(u"B")));
}

TEST(ArrayTest, SortedAndSortedByKey)
{
    EXPECT_EQ(sorted(QStringList { C, A, B }), (QStringList { A, B, C }));
    // Different number types sort together by value and keep their own types in the result. A
    // number next to a string has no order, which is why the next line throws.
    EXPECT_EQ(sorted(QVariantList { 3, 1.5, qulonglong(2), -1 }),
        (QVariantList { -1, 1.5, qulonglong(2), 3 }));
    EXPECT_THROW((void)sorted(QVariantList { 1, u"a"_s }), std::invalid_argument);

    // An invalid age leaves the key out altogether, so the tests get a dictionary with a missing
    // key and not one with an empty value.
    auto person = [](const QString& name, QVariant age) {
        QVariantMap m { { u"name"_s, name } };
        if (age.isValid())
            m.insert(u"age"_s, age);
        return QVariant(m);
    };
    const QVariantList people { person(A, 30), person(B, QVariant()), person(C, 20),
        person(D, 30) };
    auto names = [](const QVariantList& list) {
        return mapped(list, [](const QVariant& p) { return valueForKey(p, u"name"); });
    };
    // Equal keys keep their order; a missing key comes first ascending and last descending.
    EXPECT_EQ(names(sortedArrayByKey(people, u"age")), (QVariantList { B, C, A, D }));
    // Descending order is not the ascending result turned round: A and D, both 30, stay in their
    // original order instead of swapping.
    EXPECT_EQ(names(sortedArrayByKey(people, u"age", false)), (QVariantList { A, D, C, B }));
    // A key that no element has makes them all equal, so the list comes back in its old order.
    EXPECT_EQ(sortedArrayByKey(people, u"nothing"), people);
    EXPECT_THROW((void)sortedArrayByKey(QVariantList { person(A, 1), person(B, u"x"_s) }, u"age"),
        std::invalid_argument);
}

TEST(ArrayTest, StringPathAndJoined)
{
    EXPECT_EQ(string(QStringList { u"ab"_s, u"cd"_s }), u"abcd"_s);
    EXPECT_EQ(string(QStringList {}), u""_s);
    // string() accepts string elements only, whereas joined() further down turns numbers into
    // text.
    EXPECT_THROW((void)string(QVariantList { u"a"_s, 1 }), std::invalid_argument);

    struct Case {
        QStringList components;
        QString expected;
    };
    // Neighbouring components are parted by exactly one slash, whichever side brings it: "a/" with
    // "b" and "a" with "/b" both give "a/b". Empty components add nothing, and a leading "/" makes
    // the path absolute.
    const Case cases[] = {
        { {}, u""_s },
        { { u"/"_s, u"usr"_s, u"lib"_s }, u"/usr/lib"_s },
        { { u"a"_s, u"b"_s }, u"a/b"_s },
        { { u"a/"_s, u"b"_s }, u"a/b"_s },
        { { u"a"_s, u"/b"_s }, u"a/b"_s },
        { { u"a"_s, u""_s, u"b"_s }, u"a/b"_s },
        { { u""_s, u"b"_s }, u"b"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components.join(u'|').toStdString());
        EXPECT_EQ(path(c.components), c.expected);
    }

    EXPECT_EQ(joined(QStringList {}, u", "), u""_s);
    EXPECT_EQ(joined(QStringList { A }, u", "), A);
    EXPECT_EQ(joined(QVariantList { A, 2, 1.5 }, u", "), u"A, 2, 1.5"_s);
}

TEST(ArrayTest, CopiesWithAnElementAddedOrReplaced)
{
    const QStringList list { A, B };
    const QStringList same = arrayByAddingNewObject(list, QString(B));
    EXPECT_TRUE(same.isSharedWith(list)); // the receiver itself, not a copy
    EXPECT_EQ(arrayByAddingNewObject(list, C), (QStringList { A, B, C }));
    // 1.0 equals the 1 already there, so nothing is added and the integer stays.
    EXPECT_EQ(arrayByAddingNewObject(QVariantList { 1 }, 1.0), (QVariantList { 1 }));
    EXPECT_THROW(
        (void)arrayByAddingNewObject(list, std::optional<QString>()), std::invalid_argument);

    // Each element equal to the first argument is replaced, here both A's. If none is equal, the
    // call throws instead of returning the list as it was.
    EXPECT_EQ(arrayByReplacingObject(QStringList { A, B, A }, A, C), (QStringList { C, B, A }));
    EXPECT_THROW((void)arrayByReplacingObject(list, C, D), std::invalid_argument);
    EXPECT_THROW(
        (void)arrayByReplacingObject(QVariantList { 1 }, 1, QVariant()), std::invalid_argument);

    EXPECT_EQ(reverseArray(QStringList { A, B, C }), (QStringList { C, B, A }));
    EXPECT_EQ(set(QStringList { A, B, A }), (QSet<QString> { A, B }));
    // A variant list stays a list when its duplicates go, and the first of each group of equals is
    // kept. 1.0 and true both fall to the leading 1, while the string "1" survives.
    EXPECT_EQ(set(QVariantList { 1, u"1"_s, 1.0, true, 2 }), (QVariantList { 1, u"1"_s, 2 }));
    EXPECT_EQ(mutableObject(list), list);
    EXPECT_EQ(immutableObject(list), list);
}

TEST(ArrayTest, RemovingByIdentityKeepsEqualOtherObjects)
{
    // Copies of a QString share storage, so those put in the list remain identical to this one.
    // The other string has the same text in separate storage, which equality alone could not tell
    // apart.
    const QString shared = u"x"_s;
    const QString other = QString::fromUtf8("x"); // equal text, its own storage
    const QStringList list { shared, other, shared, B };
    // Both places holding the shared string go, leaving the other "x" and B. The next line proves
    // which "x" stayed.
    EXPECT_EQ(arrayByRemovingObjectIdenticalTo(list, shared).size(), 2);
    EXPECT_TRUE(arrayByRemovingObjectIdenticalTo(list, shared)[0].isSharedWith(other));

    // Pointers are identical by address; the equal names must not matter.
    QObject first, second;
    first.setObjectName(u"same"_s);
    second.setObjectName(u"same"_s);
    const QList<QObject*> objects { &first, &second, &first };
    EXPECT_EQ(arrayByRemovingObjectIdenticalTo(objects, &first), (QList<QObject*> { &second }));

    const QVariantList variants { QVariant(shared), QVariant(other), 1 };
    EXPECT_EQ(arrayByRemovingObjectIdenticalTo(variants, QVariant(shared)).size(), 2);
    // The 1 to remove is a newly made variant and still matches, so a number counts as identical
    // when its value is the same.
    EXPECT_EQ(arrayByRemovingObjectsIdenticalTo(variants, QVariantList { QVariant(other), 1 }),
        (QVariantList { shared }));
}

TEST(ArrayTest, RemovingByIndex)
{
    const QStringList list { A, B, C, D };
    EXPECT_EQ(arrayByRemovingObjectAtIndex(list, 1), (QStringList { A, C, D }));
    // Indexes refer to the list as passed in. Removing 0 and then 2 one after the other would take
    // A and then D, because the elements move up; the expected result loses A and C.
    EXPECT_EQ(arrayByRemovingObjectsAtIndexes(list, { 0, 2 }), (QStringList { B, D }));
    EXPECT_EQ(arrayByRemovingObjectsAtIndexes(list, {}), list);
    EXPECT_THROW((void)arrayByRemovingObjectAtIndex(list, 4), std::out_of_range);
    // One index out of range refuses the whole call, even though 1 is valid.
    EXPECT_THROW((void)arrayByRemovingObjectsAtIndexes(list, { 1, 4 }), std::out_of_range);
}

TEST(ArrayTest, SafeAccessOutsideTheList)
{
    const QStringList list { A };
    const QVariantList variants { 7 };
    // The largest unsigned index would turn into -1 if it were converted to a signed size before
    // the check, so it tests the comparison itself.
    const quint64 largest = std::numeric_limits<quint64>::max();
    EXPECT_EQ(safeObjectAtIndex(list, 0), A);
    EXPECT_EQ(safeObjectAtIndex(list, 1), std::nullopt);
    EXPECT_EQ(safeObjectAtIndex(list, largest), std::nullopt);
    EXPECT_EQ(safeStringAtIndex(list, 1), u""_s);
    // Outside the list the string is empty but not null, which Qt tells apart.
    EXPECT_FALSE(safeStringAtIndex(list, 1).isNull());
    EXPECT_EQ(safeStringAtIndex(variants, 0), QVariant(7)); // as it is, whatever its kind
    EXPECT_EQ(safeStringAtIndex(variants, largest), QVariant(u""_s));
}

TEST(ArrayTest, ContainsDictionaryWithKey)
{
    const QVariantList dictionaries { QVariantMap { { u"id"_s, 1 } },
        QVariantMap { { u"id"_s, 2 }, { u"v"_s, QVariant::fromValue(nullptr) } } };
    // The value is compared by the same rule as in contains(), so 2.0 finds the stored integer 2.
    EXPECT_TRUE(containsDictionaryWithKey(dictionaries, u"id", 2.0));
    EXPECT_FALSE(containsDictionaryWithKey(dictionaries, u"id", 3));
    EXPECT_FALSE(containsDictionaryWithKey(dictionaries, u"other", 1));
    EXPECT_FALSE(containsDictionaryWithKey(dictionaries, u"id", QVariant()));
    // A stored null can be searched for, in contrast to the invalid variant in the line before.
    EXPECT_TRUE(containsDictionaryWithKey(dictionaries, u"v", QVariant::fromValue(nullptr)));

    // Objects answer with their properties.
    QObject object;
    object.setProperty("title", u"Dune"_s);
    EXPECT_TRUE(containsDictionaryWithKey(QList<QObject*> { &object }, u"title", u"Dune"_s));
    EXPECT_FALSE(containsDictionaryWithKey(QList<QObject*> { &object }, u"title", u"dune"_s));
}

TEST(ArrayTest, ExtentsStartAtThe32BitLimits)
{
    auto point = [](const QPointF& p) { return p; };
    // x runs from 1 to 4 and y from -3 to 2, which gives the origin (1, -3) and the size 3 by 5.
    EXPECT_EQ(calculateExtentsOfPoints(QList<QPointF> { { 1, 2 }, { 4, -3 } }, point),
        QRectF(1, -3, 3, 5));
    EXPECT_EQ(calculateExtentsOfPoints(QList<QPointF> { { 5, 5 } }, point), QRectF(5, 5, 0, 0));
    // With no points the start values remain: the minimum at 2147483647 and the maximum at
    // -2147483648. Their difference is the negative width and height expected below.
    const QRectF none = calculateExtentsOfPoints(QList<QPointF> {}, point);
    EXPECT_EQ(none.x(), 2147483647.0);
    EXPECT_EQ(none.y(), 2147483647.0);
    EXPECT_EQ(none.width(), -4294967295.0);
    EXPECT_EQ(none.height(), -4294967295.0);
    // Beyond the start values a coordinate never becomes the extreme on that side.
    const QRectF far = calculateExtentsOfPoints(QList<QPointF> { { 3e9, 0 } }, point);
    EXPECT_EQ(far.x(), 2147483647.0);
    EXPECT_EQ(far.right(), 3e9);

    struct Case {
        QList<qint32> values;
        Range expected;
    };
    // The length is the largest minus the smallest value, 7 - 3 = 4, not a count. The difference
    // wraps at 32 bits before it is widened: the empty list gives -4294967295, which becomes 1,
    // and the full span gives 4294967295, which becomes -1.
    const Case cases[] = {
        { { 3, 7, 5 }, { 3, 4 } }, { {}, { 2147483647, 1 } }, { { -2 }, { quint64(-2), 0 } },
        { { -2147483647 - 1, 2147483647 }, { quint64(-2147483648LL), quint64(-1) } }, // wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.values).toStdString());
        const Range r = calculateExtentsOfValues(c.values, [](qint32 v) { return v; });
        EXPECT_EQ(r.location, c.expected.location);
        EXPECT_EQ(r.length, c.expected.length);
    }
}

TEST(ArrayTest, CollectAndApply)
{
    auto self = [](qint32 v) { return v; };
    EXPECT_EQ(collect(QList<qint32> {}, self), 0);
    // The sum is kept in 64 bits, so it can pass the limits of the 32-bit values that go into it.
    EXPECT_EQ(collect(QList<qint32> { 2147483647, 1 }, self), 2147483648LL);
    EXPECT_EQ(collect(QList<qint32> { -2147483647 - 1, -1 }, self), -2147483649LL);

    QStringList seen;
    apply(QStringList { A, B }, [&](const QString& s) { seen.append(s); });
    EXPECT_EQ(seen, (QStringList { A, B }));

    // A block that grows the list walks the elements that were there when the walk began.
    QStringList growing { A, B };
    seen.clear();
    apply(growing, [&](const QString& s) {
        seen.append(s);
        growing.append(s + s);
    });
    EXPECT_EQ(seen, (QStringList { A, B }));
    // Both appended strings are in the list afterwards although the walk did not visit them.
    EXPECT_EQ(growing.size(), 4);
}

TEST(ArrayTest, MoveObjectUsesADropPosition)
{
    struct Case {
        quint64 from, to;
        QStringList expected;
    };
    // The target names a gap in the list before the move, from 0 to the size. Moving 0 to 2 puts A
    // in front of C, so it ends at index 1. The gaps on either side of an element, 1 and 2 for B,
    // leave the list unchanged.
    const Case cases[] = {
        { 0, 2, { B, A, C, D } },
        { 2, 0, { C, A, B, D } },
        { 0, 4, { B, C, D, A } },
        { 1, 2, { A, B, C, D } },
        { 1, 1, { A, B, C, D } },
        { 3, 0, { D, A, B, C } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        QStringList list { A, B, C, D };
        moveObjectAtIndex(list, c.from, c.to);
        EXPECT_EQ(list, c.expected);
    }
    QStringList list { A, B };
    // The source must be below the size, while the target may equal it, so 2 is refused as a
    // source and 3 as a target. A refused move leaves the list as it was.
    EXPECT_THROW(moveObjectAtIndex(list, 2, 0), std::out_of_range);
    EXPECT_THROW(moveObjectAtIndex(list, 0, 3), std::out_of_range);
    EXPECT_EQ(list, (QStringList { A, B }));
}

TEST(ArrayTest, InPlaceChanges)
{
    QVariantList list;
    // addObjectSafely() skips absent values but takes duplicates; addNewObject() also skips values
    // equal to one already present. So 1 is added twice, 1.0 is dropped and the string "1" is
    // kept.
    addObjectSafely(list, QVariant());
    addObjectSafely(list, 1);
    addObjectSafely(list, 1);
    addNewObject(list, 1.0);
    addNewObject(list, std::optional<QVariant>());
    addNewObject(list, u"1"_s);
    EXPECT_EQ(list, (QVariantList { 1, 1, u"1"_s }));

    QStringList words { A, B, C };
    map(words, [](const QString& s) { return s.toLower(); });
    EXPECT_EQ(words, (QStringList { u"a"_s, u"b"_s, u"c"_s }));
    // In-place map() needs a value for each element and throws when the block gives none. mapped()
    // leaves such an element out instead.
    EXPECT_THROW(
        map(words, [](const QString& s) { return s == u"b" ? std::nullopt : std::optional(s); }),
        std::invalid_argument);
    EXPECT_EQ(words, (QStringList { u"a"_s, u"b"_s, u"c"_s }));

    int calls = 0;
    QStringList none;
    map(none, [&](const QString& s) { return ++calls, s; });
    EXPECT_EQ(calls, 0);

    // The block sees every element where it was: the list changes after the last call.
    QStringList seen;
    QStringList letters { A, B, C, D };
    // The block looks at the size of the very list being filtered. If B were removed during the
    // walk, the size would be 3 when C is tested and C would be lost too.
    filter(letters, [&](const QString& s) {
        seen.append(s);
        return int(letters.size() == 4 && s != B);
    });
    EXPECT_EQ(seen, (QStringList { A, B, C, D }));
    EXPECT_EQ(letters, (QStringList { A, C, D }));
    filter(letters, [](const QString&) { return 0; });
    EXPECT_TRUE(letters.isEmpty());

    QStringList two { A, B };
    removeFirstObject(two);
    EXPECT_EQ(two, QStringList { B });
    removeFirstObject(two);
    // Removing from an empty list throws, whereas the same call on an absent list does nothing.
    EXPECT_THROW(removeFirstObject(two), std::out_of_range);
}

TEST(ArrayTest, StdNulloptAndNullptrAreAbsentObjects)
{
    const QStringList list { A, B };
    EXPECT_FALSE(contains(list, std::nullopt));
    EXPECT_FALSE(contains(list, nullptr));
    EXPECT_FALSE(contains(QVariantList { QVariant() }, std::nullopt));
    EXPECT_THROW((void)arrayByAddingNewObject(list, std::nullopt), std::invalid_argument);
    // An absent object matches nothing, so the list comes back with the same elements; adding or
    // replacing with one throws instead.
    EXPECT_EQ(arrayByRemovingObjectIdenticalTo(list, std::nullopt), list);
    EXPECT_THROW((void)arrayByReplacingObject(list, A, std::nullopt), std::invalid_argument);
    EXPECT_THROW((void)arrayByReplacingObject(list, std::nullopt, A), std::invalid_argument);
    // The key is there with an invalid value, and an absent value to search for still does not
    // match it.
    EXPECT_FALSE(containsDictionaryWithKey(
        QVariantList { QVariantMap { { u"k"_s, QVariant() } } }, u"k", std::nullopt));

    QVariantList variants { 1 };
    addObjectSafely(variants, std::nullopt);
    addNewObject(variants, std::nullopt);
    EXPECT_EQ(variants, QVariantList { 1 });
    QList<QObject*> objects;
    addObjectSafely(objects, nullptr);
    addNewObject(objects, nullptr);
    EXPECT_TRUE(objects.isEmpty());
}

TEST(ArrayTest, PredicateFiltering)
{
    const QStringList names { u"ABCdef"_s, u"xabc"_s, u"\u00C1bc-1"_s };
    EXPECT_EQ(filteredUsingPredicateString(names, u"self BEGINSWITH[cd] %@", u"abc"_s),
        (QStringList { u"ABCdef"_s, u"\u00C1bc-1"_s }));
    QStringList changed = names;
    filterUsingPredicateString(changed, u"self ENDSWITH %@", u"abc"_s);
    EXPECT_EQ(changed, QStringList { u"xabc"_s });
    // The comparison lacks its right-hand side, which is reported as an invalid argument.
    EXPECT_THROW(filterUsingPredicateString(changed, u"self BEGINSWITH"), std::invalid_argument);
}

TEST(ArrayTest, AbsentListGivesAbsentFalseOrZero)
{
    std::optional<QStringList> absent;
    EXPECT_EQ(count(absent), 0u);
    // An absent list is not empty, although its count is 0, so neither result can stand in for the
    // other.
    EXPECT_FALSE(empty(absent));
    EXPECT_FALSE(contains(absent, A));
    EXPECT_FALSE(safeStringAtIndex(absent, 0).has_value());
    EXPECT_FALSE(sorted(absent).has_value());
    EXPECT_FALSE(path(absent).has_value());
    EXPECT_EQ(collect(absent, [](const QString&) { return 1; }), 0);
    removeFirstObject(absent); // does nothing, throws nothing
    // Adding does not bring a list into being: the optional stays without a value.
    addObjectSafely(absent, A);
    EXPECT_FALSE(absent.has_value());

    std::optional<QStringList> present = QStringList { A, B };
    moveObjectAtIndex(present, 0, 2);
    EXPECT_EQ(*present, (QStringList { B, A }));
    EXPECT_TRUE(empty(std::optional<QStringList>(QStringList {})));
}

} // namespace

namespace {

TEST(ArrayBasicsTest, MappedFilteredAndCount)
{
    const QStringList names { u"a"_s, u".b"_s, u"c"_s };
    int calls = 0;
    // The return type is written out because a block that returns just std::nullopt would not tell
    // which element type the result has.
    const auto none = vexmor::mapped(names, [&calls](const QString&) -> std::optional<int> {
        ++calls;
        return std::nullopt;
    });
    EXPECT_TRUE(none.isEmpty()); // an empty list, not an absent one
    EXPECT_EQ(calls, 3); // once per element
    // ".b" is left out, and the lengths of "a" and "c" make up the result.
    const auto lengths = vexmor::mapped(names, [](const QString& n) -> std::optional<qsizetype> {
        return n.startsWith(u'.') ? std::nullopt : std::optional<qsizetype>(n.size());
    });
    EXPECT_EQ(lengths, (QList<qsizetype> { 1, 1 }));

    // The block's result is an integer read as a truth value: any element given 0 goes.
    EXPECT_EQ(vexmor::filtered(names, [](const QString& n) { return int(!n.startsWith(u'.')); }),
        (QStringList { u"a"_s, u"c"_s }));
    EXPECT_TRUE(vexmor::filtered(QStringList(), [](const QString&) { return 1; }).isEmpty());

    const std::optional<QStringList> absent;
    EXPECT_EQ(vexmor::count(absent), 0u);
    EXPECT_EQ(vexmor::count(std::optional<QStringList>(names)), 3u);
    EXPECT_FALSE(vexmor::filtered(absent, [](const QString&) { return 1; }).has_value());
}

} // namespace
