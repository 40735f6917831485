/*
 * Checks copying a QVariantMap with one entry changed, and looking up a message by name on such a
 * map. A message that names one of the map's own operations runs that operation, and other names
 * are looked up as keys. Lookups that find nothing and absent maps give nullopt, while wrong
 * arguments to an own operation throw.
 */
#include "Dunmarl/Foundation+Vexmor/Dictionary.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(DictionaryTest, CopiesWithOneEntrySetOrRemoved)
{
    const QVariantMap book { { u"title"_s, u"Dune"_s }, { u"year"_s, 1965 } };
    struct Case {
        const char* name;
        // Computed while the table is built, so by the time the loop starts every call has run,
        // and the size check after it covers them all.
        QVariantMap result;
        QVariantMap expected;
    };
    // Removal depends on the value being invalid or absent, not on it being null: a QVariant
    // holding nullptr is valid and is stored.
    const Case cases[] = {
        { "new key", dictionaryByAddingValue(book, u"Herbert"_s, u"author"_s),
            { { u"title"_s, u"Dune"_s }, { u"year"_s, 1965 }, { u"author"_s, u"Herbert"_s } } },
        { "replaced", dictionaryByAddingValue(book, 1966, u"year"_s),
            { { u"title"_s, u"Dune"_s }, { u"year"_s, 1966 } } },
        { "removed by an invalid QVariant", dictionaryByAddingValue(book, QVariant(), u"year"_s),
            { { u"title"_s, u"Dune"_s } } },
        { "removed by nullopt",
            dictionaryByAddingValue(book, std::optional<QVariant>(), u"title"_s),
            { { u"year"_s, 1965 } } },
        { "removed by std::nullopt", dictionaryByAddingValue(book, std::nullopt, u"title"_s),
            { { u"year"_s, 1965 } } },
        { "absent key, no value", dictionaryByAddingValue(book, QVariant(), u"none"_s), book },
        { "JSON null is a value",
            dictionaryByAddingValue(book, QVariant::fromValue(nullptr), u"year"_s),
            { { u"title"_s, u"Dune"_s }, { u"year"_s, QVariant::fromValue(nullptr) } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    EXPECT_EQ(book.size(), 2); // the receiver is untouched
    EXPECT_EQ(mutableObject(book), book);
    EXPECT_EQ(immutableObject(book), book);
    // An absent map stays absent; adding a value does not start a new one.
    EXPECT_EQ(dictionaryByAddingValue(std::optional<QVariantMap>(), 1, u"k"_s), std::nullopt);
}

TEST(DictionaryTest, MessagesNotImplementedReadTheEntryOfThatName)
{
    QVariantMap person { { u"name"_s, u"Ada"_s }, { u"setName:"_s, u"odd key"_s } };
    const QVariantMap before = person;
    EXPECT_EQ(valueForMessage(person, u"name"), QVariant(u"Ada"_s));
    EXPECT_EQ(valueForMessage(person, u"colour"), std::nullopt);
    EXPECT_EQ(valueForMessage(person, u"Name"), std::nullopt); // keys match by exact text
    // A setter-shaped message looks up its full name and changes nothing; arguments play no part.
    EXPECT_EQ(valueForMessage(person, u"setName:", { u"Grace"_s }), QVariant(u"odd key"_s));
    EXPECT_EQ(valueForMessage(person, u"setColour:", { u"red"_s }), std::nullopt);
    EXPECT_EQ(valueForMessage(person, u"name", { 1, 2, 3 }), QVariant(u"Ada"_s));
    EXPECT_EQ(person, before);
    EXPECT_EQ(valueForMessage(std::optional<QVariantMap>(), u"name"), std::nullopt);
}

TEST(DictionaryTest, OwnOperationsAnswerAsThemselves)
{
    // The keys "count" and "id" are also names of operations, so the operation wins: "count"
    // answers 3, the number of entries, and "id" answers the map itself. The entry "count" is
    // still reached through objectForKey:.
    const QVariantMap d { { u"count"_s, u"entry"_s }, { u"id"_s, 7 },
        { u"inner"_s, QVariantMap { { u"k"_s, 1 } } } };
    EXPECT_EQ(valueForMessage(d, u"count"), QVariant(3));
    EXPECT_EQ(valueForMessage(d, u"objectForKey:", { u"count"_s }), QVariant(u"entry"_s));
    EXPECT_EQ(valueForMessage(d, u"objectForKey:", { u"none"_s }), std::nullopt);
    EXPECT_EQ(valueForMessage(d, u"valueForKeyPath:", { u"inner.k"_s }), QVariant(1));
    // QVariantMap keeps its keys sorted, so this order does not depend on how the map was written.
    EXPECT_EQ(
        valueForMessage(d, u"allKeys"), QVariant(QStringList { u"count"_s, u"id"_s, u"inner"_s }));
    EXPECT_EQ(valueForMessage(d, u"id"), QVariant(d));
    EXPECT_EQ(valueForMessage(d, u"JSONData"),
        QVariant(QByteArray(R"({"count":"entry","id":7,"inner":{"k":1}})")));
    // Arguments follow the order of the name, value first and then key; the invalid value removes
    // "id".
    EXPECT_EQ(valueForMessage(d, u"dictionaryByAddingValue:forKey:", { QVariant(), u"id"_s }),
        QVariant(QVariantMap {
            { u"count"_s, u"entry"_s }, { u"inner"_s, QVariantMap { { u"k"_s, 1 } } } }));
    // Own operations check their arguments, unlike lookups by key, which ignore them. The three
    // calls have one too few, one too many, and a number where the key must be text.
    EXPECT_THROW((void)valueForMessage(d, u"objectForKey:"), std::invalid_argument);
    EXPECT_THROW((void)valueForMessage(d, u"count", { 1 }), std::invalid_argument);
    EXPECT_THROW((void)valueForMessage(d, u"objectForKey:", { 1 }), std::invalid_argument);
}

} // namespace
