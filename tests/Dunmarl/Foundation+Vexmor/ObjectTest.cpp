/*
 * Exercises lookup by key and by dotted path, values attached to a QObject under key objects, and
 * construction of a QObject from a property map. Lookup returns an optional QVariant, which keeps
 * an absent key (nullopt) apart from an entry that is present but null. The lifetime of attached
 * values is followed through a counting destructor, so the tests see at which step a value is
 * released. The QObject classes are declared in a .cpp file, which is why the moc output is
 * included at the end.
 */
#include "Dunmarl/Foundation+Vexmor/Object.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// The pet is a plain pointer that Person does not delete, and it may be null; the path tests use
// both cases.
class Person : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int age READ age CONSTANT)
    Q_PROPERTY(QObject* pet READ pet CONSTANT)

public:
    Person(QString name, int age, QObject* pet = nullptr)
        : name_(std::move(name))
        , age_(age)
        , pet_(pet)
    {
    }
    QString name() const { return name_; }
    int age() const { return age_; }
    QObject* pet() const { return pet_; }

private:
    QString name_;
    int age_;
    QObject* pet_;
};

// A gadget has properties but is no QObject, so lookup has to read them from the copy held in the
// QVariant.
struct Point {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)

public:
    int x = 0;
};

// The parameter type makes the variant hold a QObject* even when a Person is passed. A null
// argument gives a valid variant that holds a null pointer.
QVariant object(QObject* o)
{
    return QVariant::fromValue(o);
}

TEST(ObjectTest, IdReturnsItsArgument)
{
    QString text = u"x"_s;
    // Comparing addresses shows that id hands back the argument itself and not a copy.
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
    // Person declares no "nickname", so setProperty creates a dynamic property; lookup must find
    // those too.
    ada.setProperty("nickname", u"Countess"_s);
    EXPECT_EQ(valueForKey(object(&ada), u"name"), QVariant(u"Ada"_s));
    EXPECT_EQ(valueForKey(&ada, u"age"), QVariant(36));
    EXPECT_EQ(valueForKey(&ada, u"nickname"), QVariant(u"Countess"_s));
    EXPECT_EQ(valueForKey(&ada, u"height"), std::nullopt);
    EXPECT_EQ(valueForKey(static_cast<QObject*>(nullptr), u"name"), std::nullopt);
    // Every QObject has an objectName, so only the null pointer can make this lookup come back
    // absent.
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
    // An empty list maps to an empty list, which is a present value and not nullopt.
    EXPECT_EQ(valueForKey(QVariantList {}, u"name"), QVariant(QVariantList {}));

    Person ada(u"Ada"_s, 36);
    Person bob(u"Bob"_s, 40);
    // A typed list of pointers is mapped like a QVariantList, and the result is a QVariantList
    // again.
    EXPECT_EQ(valueForKey(QVariant::fromValue(QList<QObject*> { &ada, &bob }), u"age"),
        QVariant(QVariantList { 36, 40 }));
}

TEST(ObjectTest, SelfIsTheObjectItself)
{
    const QVariantMap map { { u"a"_s, 1 } };
    EXPECT_EQ(valueForKey(map, u"self"), QVariant(map));
    EXPECT_EQ(valueForKey(QVariant(u"text"_s), u"self"), QVariant(u"text"_s));
    // On a list, "self" is the list and is not looked up on its elements.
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
    // A step that meets a list is mapped over it, so the result is the list {12} and not the
    // number 12.
    EXPECT_EQ(valueForKeyPath(home, u"rooms.size"), QVariant(QVariantList { 12 }));
    EXPECT_EQ(valueForKeyPath(&ada, u"pet.objectName"), QVariant(u"Tom"_s));
    EXPECT_EQ(valueForKeyPath(home, u"owner"), QVariant(object(&ada)));

    // The paths fail in different places: an unknown last step, an unknown first step, then an
    // empty step in the middle, at the end, and as the whole path.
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
    // Both lookups accept the optional that an earlier lookup returned, so calls can be chained
    // without testing each result.
    const std::optional<QVariant> none;
    EXPECT_EQ(valueForKey(none, u"a"), std::nullopt);
    EXPECT_EQ(valueForKeyPath(none, u"a.b"), std::nullopt);
    const std::optional<QVariant> map = QVariant(QVariantMap { { u"a"_s, 1 } });
    EXPECT_EQ(valueForKey(map, u"a"), QVariant(1));
}

// A value that counts how many of its kind have been destroyed.
struct Tracked {
    Tracked(std::atomic<int>* destroyed, int tag)
        : destroyed(destroyed)
        , tag(tag)
    {
    }
    // The counter is atomic because in the concurrent test this destructor can run on several
    // threads.
    ~Tracked() { ++*destroyed; }
    std::atomic<int>* destroyed;
    int tag;
};

// Copies of the returned variant share one Tracked, so the counter rises by one when the last copy
// goes. make_shared builds the object in place, and no temporary adds to the count.
QVariant tracked(std::atomic<int>* destroyed, int tag = 0)
{
    return QVariant::fromValue(std::make_shared<const Tracked>(destroyed, tag));
}

// Gives -1 for an absent value, so tags in use should not be -1. A present value must hold the
// pointer type that tracked() stores, because the result is dereferenced unchecked.
int tagOf(const std::optional<QVariant>& value)
{
    return value ? value->value<std::shared_ptr<const Tracked>>()->tag : -1;
}

// An owner that can tell whether anything still watches its destruction.
class Owner : public QObject {
    Q_OBJECT
public:
    // receivers() is protected in QObject, so counting the connections to destroyed() takes a
    // subclass.
    int destructionWatchers() const { return receivers(SIGNAL(destroyed(QObject*))); }
};

// The keys live at namespace scope, so they keep their identity for as long as the tests run.
// Lookup goes by that identity and not by the text.
const AssociatedValueKey kKeyA { u"A" };
const AssociatedValueKey kKeyB { u"B" };
const AssociatedValueKey kOtherA { u"A" }; // the same text as kKeyA, another key

TEST(ObjectTest, AssociatedValueReplacesAndReleases)
{
    std::atomic<int> destroyed { 0 };
    Owner owner;
    EXPECT_EQ(associatedValueForKey(&owner, kKeyA), std::nullopt);
    setAssociatedValue(&owner, tracked(&destroyed, 1), kKeyA);
    EXPECT_EQ(tagOf(associatedValueForKey(&owner, kKeyA)), 1);
    EXPECT_EQ(destroyed, 0); // the owner keeps it alive: no other reference exists

    setAssociatedValue(&owner, tracked(&destroyed, 2), kKeyA);
    // The first value goes at the moment of replacement, not when the owner dies.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(tagOf(associatedValueForKey(&owner, kKeyA)), 2);

    // Storing an invalid QVariant is how an entry is removed.
    setAssociatedValue(&owner, QVariant(), kKeyA);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(associatedValueForKey(&owner, kKeyA), std::nullopt);
    // The owner's last entry gone, nothing of the table stays behind.
    EXPECT_EQ(owner.destructionWatchers(), 0);

    // Removing what was never there is harmless, and so is a null owner or a null pointer value.
    setAssociatedValue(&owner, QVariant(), kKeyB);
    setAssociatedValue(&owner, QVariant::fromValue(static_cast<QObject*>(nullptr)), kKeyB);
    setAssociatedValue(nullptr, tracked(&destroyed), kKeyA);
    // With a null owner nothing is stored, so the temporary value dies with the statement and the
    // count goes from 2 to 3.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(associatedValueForKey(nullptr, kKeyA), std::nullopt);
    EXPECT_EQ(associatedValueForKey(&owner, kKeyB), std::nullopt);
    EXPECT_EQ(owner.destructionWatchers(), 0);
}

TEST(ObjectTest, AssociatedValuesAreKeyedByKeyIdentityAndOwner)
{
    QObject first;
    QObject second;
    setAssociatedValue(&first, 1, kKeyA);
    setAssociatedValue(&first, 2, kKeyB);
    // Without a key the value goes under kAssociatedValueKey, as the two matching reads below
    // confirm.
    setAssociatedValue(&first, 3);
    setAssociatedValue(&second, 4, kKeyA);

    EXPECT_EQ(associatedValueForKey(&first, kKeyA), QVariant(1));
    EXPECT_EQ(associatedValueForKey(&first, kOtherA), std::nullopt); // equal text, other key
    EXPECT_EQ(associatedValueForKey(&first, kKeyB), QVariant(2));
    EXPECT_EQ(associatedValue(&first), QVariant(3));
    EXPECT_EQ(associatedValueForKey(&first, kAssociatedValueKey), QVariant(3));
    EXPECT_EQ(associatedValueForKey(&second, kKeyA), QVariant(4));
    EXPECT_EQ(associatedValue(&second), std::nullopt);
    EXPECT_EQ(kAssociatedValueKey.text(), u"VexmorAssociatedValue");

    // Removal concerns one key only; the value under kKeyA must survive it.
    setAssociatedValue(&first, QVariant());
    EXPECT_EQ(associatedValue(&first), std::nullopt);
    EXPECT_EQ(associatedValueForKey(&first, kKeyA), QVariant(1));
}

TEST(ObjectTest, DestroyingTheOwnerReleasesEveryValue)
{
    std::atomic<int> destroyed { 0 };
    auto owner = std::make_unique<QObject>();
    setAssociatedValue(owner.get(), tracked(&destroyed), kKeyA);
    setAssociatedValue(owner.get(), tracked(&destroyed), kKeyB);
    setAssociatedValue(owner.get(), tracked(&destroyed));
    owner.reset();
    EXPECT_EQ(destroyed, 3);

    // Also when the owner's signals are blocked.
    owner = std::make_unique<QObject>();
    setAssociatedValue(owner.get(), tracked(&destroyed), kKeyA);
    // Qt emits destroyed() even when an object's signals are blocked, so cleanup tied to that
    // signal still runs.
    owner->blockSignals(true);
    owner.reset();
    EXPECT_EQ(destroyed, 4);

    // A new object at the same address starts with nothing.
    auto again = std::make_unique<QObject>();
    // The allocator may or may not reuse the old address. Only when it does could a leftover entry
    // of the dead owner show up here.
    EXPECT_EQ(associatedValueForKey(again.get(), kKeyA), std::nullopt);
}

TEST(ObjectTest, OwnedObjectsLiveWhileAssociated)
{
    QObject owner;
    auto* child = new QObject();
    // The QPointer turns null when the object is deleted and does not keep it alive, so it can
    // observe the release.
    QPointer<QObject> watch = child;
    // ownedObject hands the raw pointer to shared ownership; from here on the test must not delete
    // child itself.
    setAssociatedValue(&owner, ownedObject(child), kKeyA);
    EXPECT_EQ(associatedObject(&owner, kKeyA).get(), child);
    // Asking for a type the object does not have gives null, while the entry stays as it is.
    EXPECT_EQ(associatedObject<QWidget>(&owner, kKeyA), nullptr); // not a QWidget
    EXPECT_EQ(associatedObject(&owner, kKeyB), nullptr);

    // A reader's reference outlives the entry.
    std::shared_ptr<QObject> held = associatedObject(&owner, kKeyA);
    setAssociatedValue(&owner, QVariant(), kKeyA);
    EXPECT_FALSE(watch.isNull());
    held.reset();
    EXPECT_TRUE(watch.isNull());

    // A widget that Qt deletes as a child first is not deleted twice, and reads as gone.
    auto window = std::make_unique<QWidget>();
    auto* part = new QWidget(window.get());
    setAssociatedValue(window.get(), ownedObject(part), kKeyA);
    // The same widget now has a parent and two entries that lay claim to it. The entry on owner
    // outlives the window, so it can still be read after the widget is gone.
    setAssociatedValue(&owner, ownedObject(part), kKeyB);
    window.reset();
    EXPECT_EQ(associatedObject(&owner, kKeyB), nullptr);
    // Dropping the entry now runs its release for an object that no longer exists, which must not
    // delete it again.
    setAssociatedValue(&owner, QVariant(), kKeyB);
}

// Readers always get a live value, whatever the writers do at the same moment, and every value
// is released exactly once.
TEST(ObjectTest, AssociatedValuesUnderConcurrentReplacement)
{
    constexpr int writes = 3000;
    QObject owner;
    std::atomic<int> destroyed { 0 };
    std::atomic<int> wrongTag { 0 };
    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;
    std::vector<std::thread> readers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < writes; ++i)
                setAssociatedValue(&owner, tracked(&destroyed, 7), kKeyA);
        });
    }
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const auto value = associatedValueForKey(&owner, kKeyA);
                // An absent value is allowed, since a reader may run before the first write. Every
                // writer uses tag 7, so any other tag means that the reader did not get a live,
                // whole value.
                if (value && tagOf(value) != 7)
                    ++wrongTag;
            }
        });
    }
    // Writers finish by themselves, but readers loop until stop is set. Joining the readers before
    // that would wait forever.
    for (auto& writer : writers)
        writer.join();
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrongTag, 0);
    // Two writers store 3000 values each, 6000 in all. With the readers joined no copies are left,
    // so 5999 are destroyed and the last one is still in the entry.
    EXPECT_EQ(destroyed, 2 * writes - 1);
    setAssociatedValue(&owner, QVariant(), kKeyA);
    EXPECT_EQ(destroyed, 2 * writes);
}

// The initial values "unnamed" and -1 make an untouched property easy to tell from one that was
// set. The static counter shows whether an instance outlives a failed construction.
class Item : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(int fixed READ fixed CONSTANT)

public:
    Item() { ++alive; }
    ~Item() override { --alive; }
    int fixed() const { return 1; }

    QString name = u"unnamed"_s;
    int count = -1;
    bool flag = false;
    static inline int alive = 0;
};

TEST(ObjectTest, NewWithSetsPropertiesByName)
{
    const std::unique_ptr<Item> plain = newWith<Item>({});
    EXPECT_EQ(plain->name, u"unnamed"_s);
    EXPECT_EQ(plain->count, -1);

    // The flag arrives as the number 1 and is converted to bool; objectName is inherited from
    // QObject and can be set in the same way.
    const auto item = newWith<Item>({ { u"name"_s, u"a"_s }, { u"count"_s, 2 }, { u"flag"_s, 1 },
        { u"objectName"_s, u"first"_s } });
    EXPECT_EQ(item->name, u"a"_s);
    EXPECT_EQ(item->count, 2);
    EXPECT_TRUE(item->flag);
    EXPECT_EQ(item->objectName(), u"first"_s);
    // A number in text is a number.
    EXPECT_EQ(newWith<Item>({ { u"count"_s, u"12"_s } })->count, 12);
}

TEST(ObjectTest, NewWithRefusesWhatTheClassCannotTake)
{
    // In the second map a valid entry stands beside a read-only one, so a single bad entry must be
    // enough to refuse the whole map.
    const QVariantMap refused[] = {
        { { u"colour"_s, u"red"_s } }, // no such property
        { { u"count"_s, 1 }, { u"fixed"_s, 2 } }, // read-only
        { { u"count"_s, u"many"_s } }, // not a number
        { { u"count"_s, QVariant::fromValue(QStringList { u"1"_s }) } },
    };
    for (const QVariantMap& properties : refused) {
        SCOPED_TRACE(properties.firstKey().toStdString());
        EXPECT_THROW((void)newWith<Item>(properties), std::invalid_argument);
        // The counter covers every Item in the process, so this check relies on no other Item
        // being alive at this point.
        EXPECT_EQ(Item::alive, 0); // the half-made instance is gone
    }
}

} // namespace

#include "ObjectTest.moc"
