#include "Dunmarl/Foundation+Vexmor/Object.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

class Person : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int age READ age CONSTANT)
    Q_PROPERTY(QObject* pet READ pet CONSTANT)

public:
    Person(QString name, int age, QObject* pet = nullptr)
        : m_name(std::move(name))
        , m_age(age)
        , m_pet(pet)
    {
    }
    QString name() const { return m_name; }
    int age() const { return m_age; }
    QObject* pet() const { return m_pet; }

private:
    QString m_name;
    int m_age;
    QObject* m_pet;
};

struct Point {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)

public:
    int x = 0;
};

QVariant object(QObject* o)
{
    return QVariant::fromValue(o);
}

TEST(ObjectTest, IdReturnsItsArgument)
{
    QString text = u"x"_s;
    EXPECT_EQ(&id(text), &text);
    EXPECT_EQ(id(QString(u"y"_s)), u"y"_s);
    QObject o;
    EXPECT_EQ(id(&o), &o);
}

TEST(ObjectTest, ValueForKeyOnMapsAndHashes)
{
    const QVariantMap map { { u"name"_s, u"Ada"_s }, { u"nothing"_s, QVariant() } };
    EXPECT_EQ(valueForKey(map, u"name"), QVariant(u"Ada"_s));
    EXPECT_EQ(valueForKey(map, u"missing"), std::nullopt);
    // An entry that holds nothing is present, and null.
    ASSERT_TRUE(valueForKey(map, u"nothing").has_value());
    EXPECT_FALSE(valueForKey(map, u"nothing")->isValid());

    const QVariantHash hash { { u"n"_s, 3 } };
    EXPECT_EQ(valueForKey(hash, u"n"), QVariant(3));
    EXPECT_EQ(valueForKey(hash, u"m"), std::nullopt);
}

TEST(ObjectTest, ValueForKeyReadsQObjectAndGadgetProperties)
{
    Person ada(u"Ada"_s, 36);
    ada.setProperty("nickname", u"Countess"_s);
    EXPECT_EQ(valueForKey(object(&ada), u"name"), QVariant(u"Ada"_s));
    EXPECT_EQ(valueForKey(&ada, u"age"), QVariant(36));
    EXPECT_EQ(valueForKey(&ada, u"nickname"), QVariant(u"Countess"_s));
    EXPECT_EQ(valueForKey(&ada, u"height"), std::nullopt);
    EXPECT_EQ(valueForKey(static_cast<QObject*>(nullptr), u"name"), std::nullopt);
    EXPECT_EQ(valueForKey(object(nullptr), u"objectName"), std::nullopt);

    EXPECT_EQ(valueForKey(QVariant::fromValue(Point { 4 }), u"x"), QVariant(4));
    EXPECT_EQ(valueForKey(QVariant::fromValue(Point { 4 }), u"y"), std::nullopt);
}

TEST(ObjectTest, ValueForKeyOnListsMapsOverTheElements)
{
    const QVariantList people { QVariantMap { { u"name"_s, u"Ada"_s } }, QVariantMap {},
        QVariantMap { { u"name"_s, u"Bob"_s } } };
    // Elements without the key keep their place as null.
    EXPECT_EQ(valueForKey(people, u"name"), QVariant(QVariantList { u"Ada"_s, {}, u"Bob"_s }));
    EXPECT_EQ(valueForKey(QVariantList {}, u"name"), QVariant(QVariantList {}));

    Person ada(u"Ada"_s, 36);
    Person bob(u"Bob"_s, 40);
    EXPECT_EQ(valueForKey(QVariant::fromValue(QList<QObject*> { &ada, &bob }), u"age"),
        QVariant(QVariantList { 36, 40 }));
}

TEST(ObjectTest, SelfIsTheObjectItself)
{
    const QVariantMap map { { u"a"_s, 1 } };
    EXPECT_EQ(valueForKey(map, u"self"), QVariant(map));
    EXPECT_EQ(valueForKey(QVariant(u"text"_s), u"self"), QVariant(u"text"_s));
    EXPECT_EQ(valueForKey(QStringList { u"a"_s }, u"self"), QVariant(QStringList { u"a"_s }));
    // Text has no other keys.
    EXPECT_EQ(valueForKey(QVariant(u"text"_s), u"length"), std::nullopt);
}

TEST(ObjectTest, ValueForKeyPathFollowsEachStep)
{
    QObject cat;
    cat.setObjectName(u"Tom"_s);
    Person ada(u"Ada"_s, 36, &cat);
    const QVariantMap home { { u"owner"_s, object(&ada) },
        { u"rooms"_s, QVariantList { QVariantMap { { u"size"_s, 12 } } } } };

    EXPECT_EQ(valueForKeyPath(home, u"owner.name"), QVariant(u"Ada"_s));
    EXPECT_EQ(valueForKeyPath(home, u"owner.pet.objectName"), QVariant(u"Tom"_s));
    EXPECT_EQ(valueForKeyPath(home, u"rooms.size"), QVariant(QVariantList { 12 }));
    EXPECT_EQ(valueForKeyPath(&ada, u"pet.objectName"), QVariant(u"Tom"_s));
    EXPECT_EQ(valueForKeyPath(home, u"owner"), QVariant(object(&ada)));

    for (const QString& path :
        { u"owner.height"_s, u"garden.size"_s, u"owner..name"_s, u"owner."_s, u""_s }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(valueForKeyPath(home, path), std::nullopt);
    }
    // A null pointer along the way ends the path.
    Person loner(u"Al"_s, 50);
    EXPECT_EQ(valueForKeyPath(&loner, u"pet.objectName"), std::nullopt);
}

TEST(ObjectTest, AbsentObjectGivesAbsent)
{
    const std::optional<QVariant> none;
    EXPECT_EQ(valueForKey(none, u"a"), std::nullopt);
    EXPECT_EQ(valueForKeyPath(none, u"a.b"), std::nullopt);
    const std::optional<QVariant> map = QVariant(QVariantMap { { u"a"_s, 1 } });
    EXPECT_EQ(valueForKey(map, u"a"), QVariant(1));
}

} // namespace

#include "ObjectTest.moc"
