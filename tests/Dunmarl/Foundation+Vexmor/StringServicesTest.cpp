/*
 * Tests the lookup of translated texts and of files in the resources folder. A translator with
 * fixed answers is installed for part of one test, to show when a translation replaces the key,
 * and is removed again because it acts on the whole process. The other test checks which names
 * give a path and a file URL.
 */
#include "Dunmarl/Foundation+Vexmor/String.h"

#include "support/ResourcesFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

class FixedTranslator : public QTranslator {
public:
    QString translate(
        const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "Localizable") == 0 && qstrcmp(sourceText, "Hello") == 0)
            return u"Bonjour"_s;
        // Answers in another context only, so a lookup that ignored the context would return this
        // text instead of the key.
        if (qstrcmp(context, "Other") == 0 && qstrcmp(sourceText, "Elsewhere") == 0)
            return u"not in this context"_s;
        // A null string tells Qt that there is no translation, and the source text is used.
        return QString();
    }
    // The base class counts as empty until it loads a file, and installTranslator returns false
    // for an empty translator.
    bool isEmpty() const override { return false; }
};

TEST(StringServicesTest, LocalizedUsesInstalledTranslationsAndFallsBackToTheKey)
{
    EXPECT_EQ(localized(u"Hello"_s), u"Hello"_s);
    FixedTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(localized(u"Hello"_s), u"Bonjour"_s);
    EXPECT_EQ(localized(u"Elsewhere"_s), u"Elsewhere"_s);
    EXPECT_EQ(localized(u"No such key \u00E9"_s), u"No such key \u00E9"_s);
    EXPECT_EQ(localized(u""_s), u""_s);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(localized(u"Hello"_s), u"Hello"_s);
    EXPECT_FALSE(localized(std::optional<QString>()).has_value());
}

// A resources folder of the test's own.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(resources.valid); }
    testsupport::ResourcesFolder resources;
    // Refers into resources, so it must stay declared after it.
    const testsupport::TempFolder& dir = resources.dir;
};

TEST_F(ResourcesTest, PathsOfResources)
{
    EXPECT_EQ(resourcePath(u"notes.txt"_s), dir.qpath() + u"/notes.txt"_s);
    EXPECT_EQ(resourcePath(u"sub/deep.txt"_s), dir.qpath() + u"/sub/deep.txt"_s);
    EXPECT_EQ(resourceURL(u"notes.txt"_s), QUrl::fromLocalFile(dir.qpath() + u"/notes.txt"_s));
    // A name with .. is refused even where it leads to an existing file, and so is an absolute
    // path.
    for (const QString& name : { u"missing.txt"_s, u""_s, u"notes"_s, u"sub/../notes.txt"_s,
             u"../x"_s, dir.qpath() + u"/notes.txt"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(resourcePath(name).has_value());
        EXPECT_FALSE(resourceURL(name).has_value());
    }
}

} // namespace
