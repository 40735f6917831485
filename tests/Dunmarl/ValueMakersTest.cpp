/*
 * Checks the helpers that build a predicate from a format and values, a text listing of chosen
 * keys, and a QVariant holding a rectangle. The listing is made from a map and from the properties
 * of a QObject, and both must read the same. Item is declared in this .cpp file, so its moc output
 * is included at the end.
 */
#include "Dunmarl/ValueMakers.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// name and size match the map used below, so both sources must give one text; owner is null to
// show how a null property reads.
class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int size READ size CONSTANT)
    Q_PROPERTY(QObject* owner READ owner CONSTANT)

public:
    QString name() const { return u"A"_s; }
    int size() const { return 3; }
    QObject* owner() const { return nullptr; }
};

TEST(ValueMakersTest, PredicateFromFormatAndValues)
{
    // The value takes the place of %@ without quotes in the format; [cd] ignores case and
    // diacritics.
    const Predicate startsWithName = makePredicate(u"self BEGINSWITH[cd] %@", u"vuvavir"_s);
    const struct {
        QString text;
        bool matches;
    } cases[] = {
        { u"vuvavir_2015-01-02-101112_host.crash"_s, true },
        { u"VUVAVIR.hang"_s, true },
        { u"V\u00fcvavir.crash"_s, true }, // diacritics ignored
        { u"MyVuvavir_x.crash"_s, false },
        { u"vuva"_s, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(startsWithName.evaluate(c.text), c.matches);
    }
    // Values fill the placeholders from left to right: 3 > 2 and "A" == "A".
    EXPECT_TRUE(makePredicate(u"size > %@ AND name == %@", 2, u"A"_s)
                    .evaluate(QVariantMap { { u"size"_s, 3 }, { u"name"_s, u"A"_s } }));
    // Bad formats must fail when the predicate is made, before any evaluation.
    EXPECT_THROW((void)makePredicate(u"self BEGINSWITH"), std::invalid_argument);
    EXPECT_THROW((void)makePredicate(u"self == %@"), std::invalid_argument); // no value
}

TEST(ValueMakersTest, DescriptionListsEachKeyOnALineOfItsOwn)
{
    const QStringList keys { u"name"_s, u"size"_s };
    const QVariantMap map { { u"name"_s, u"A"_s }, { u"size"_s, 3 } };
    // The line feed comes before each entry, so the text does not end with one and an empty key
    // list gives an empty string.
    EXPECT_EQ(makeDescription(map, keys), u"\nname: A\nsize: 3"_s);
    Item item;
    EXPECT_EQ(makeDescription(&item, keys), u"\nname: A\nsize: 3"_s);
    EXPECT_EQ(makeDescription(&item, {}), QString());
    EXPECT_EQ(makeDescription(map, { u"size"_s, u"size"_s }), u"\nsize: 3\nsize: 3"_s);

    // Absent and null values read "(null)".
    EXPECT_EQ(makeDescription(&item, { u"owner"_s }), u"\nowner: (null)"_s);
    // A map may lack a key, unlike an object, which throws for an unknown property.
    EXPECT_EQ(makeDescription(map, { u"colour"_s }), u"\ncolour: (null)"_s);
    EXPECT_EQ(
        makeDescription(static_cast<QObject*>(nullptr), keys), u"\nname: (null)\nsize: (null)"_s);
    // An object must have the properties it is asked for.
    EXPECT_THROW((void)makeDescription(&item, { u"colour"_s }), std::invalid_argument);
}

TEST(ValueMakersTest, RectValueBoxesTheRectangle)
{
    const QVariant rect = makeRectValue(1.5, -2, 30, 0.25);
    // The type is checked first, since toRectF could also convert another type, such as QRect.
    ASSERT_EQ(rect.metaType(), QMetaType::fromType<QRectF>());
    EXPECT_EQ(rect.toRectF(), QRectF(1.5, -2, 30, 0.25));
}

} // namespace

#include "ValueMakersTest.moc"
