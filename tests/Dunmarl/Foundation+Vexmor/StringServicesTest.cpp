#include "Dunmarl/Foundation+Vexmor/String.h"

#include "Dunmarl/AppKit+Vexmor/StringDrawing.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTranslator>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

class FixedTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "Localizable") == 0 && qstrcmp(sourceText, "Hello") == 0)
            return u"Bonjour"_s;
        if (qstrcmp(context, "Other") == 0 && qstrcmp(sourceText, "Elsewhere") == 0)
            return u"not in this context"_s;
        return QString();
    }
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

// A resources folder of the test's own, named by the variable the bundle reads.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DUNMARL_RESOURCES_DIR", dir.path());
        ASSERT_TRUE(dir.touch("notes.txt", "text"));
        ASSERT_TRUE(dir.mkdir("sub"));
        ASSERT_TRUE(dir.touch("sub/deep.txt"));
        QImage png(3, 2, QImage::Format_ARGB32);
        png.fill(Qt::red);
        ASSERT_TRUE(png.save(dir.qpath() + u"/icon.png"_s));
        ASSERT_TRUE(dir.touch("logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='5' "
                                          "height='7'><rect width='5' height='7'/></svg>"));
        ASSERT_TRUE(dir.touch("broken.png", "not an image"));
    }
    void TearDown() override { qunsetenv("DUNMARL_RESOURCES_DIR"); }
    testsupport::TempFolder dir;
};

TEST_F(ResourcesTest, PathsOfResources)
{
    EXPECT_EQ(resourcePath(u"notes.txt"_s), dir.qpath() + u"/notes.txt"_s);
    EXPECT_EQ(resourcePath(u"sub/deep.txt"_s), dir.qpath() + u"/sub/deep.txt"_s);
    EXPECT_EQ(resourceURL(u"notes.txt"_s), QUrl::fromLocalFile(dir.qpath() + u"/notes.txt"_s));
    for (const QString& name : { u"missing.txt"_s, u""_s, u"notes"_s, u"sub/../notes.txt"_s,
                                 u"../x"_s, dir.qpath() + u"/notes.txt"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(resourcePath(name).has_value());
        EXPECT_FALSE(resourceURL(name).has_value());
    }
}

TEST_F(ResourcesTest, NamedImagesWithOrWithoutExtension)
{
    const auto icon = namedImage(u"icon"_s);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->size(), QSize(3, 2));
    EXPECT_EQ(namedImage(u"icon.png"_s)->size(), QSize(3, 2));
    const auto logo = namedImage(u"logo"_s);
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(5, 7));
    EXPECT_FALSE(namedImage(u"broken"_s).has_value());
    EXPECT_FALSE(namedImage(u"notes.txt"_s).has_value());
    EXPECT_FALSE(namedImage(u"sub"_s).has_value());
    EXPECT_FALSE(namedImage(u"missing"_s).has_value());
}

TEST(StringServicesTest, SizeWrapsAtTheWidthAndGrowsDownwards)
{
    const QFont font(u"DejaVu Sans"_s, 12);
    const QSizeF one = sizeUsingFont(u"word"_s, font, 1000);
    ASSERT_GT(one.width(), 0);
    ASSERT_GT(one.height(), 0);

    // The empty text and a last empty line count as a line; each line break starts one.
    EXPECT_EQ(sizeUsingFont(u""_s, font, 1000), QSizeF(0, one.height()));
    EXPECT_DOUBLE_EQ(sizeUsingFont(u"word\nword"_s, font, 1000).height(), 2 * one.height());
    EXPECT_DOUBLE_EQ(sizeUsingFont(u"word\r\nword\n"_s, font, 1000).height(), 3 * one.height());

    // Wrapped at word boundaries: each word on a line of its own, and no wider than the width.
    const QString words = u"word word word word word word word word word word"_s;
    const QSizeF narrow = sizeUsingFont(words, font, float(one.width() * 1.5));
    EXPECT_DOUBLE_EQ(narrow.height(), 10 * one.height());
    EXPECT_LE(narrow.width(), one.width() * 1.5);
    EXPECT_DOUBLE_EQ(sizeUsingFont(words, font, 1e6f).height(), one.height());

    // A word longer than the width is broken anywhere; the height has no bound.
    const QSizeF broken = sizeUsingFont(QString(400, u'm'), font, float(one.width()));
    EXPECT_LE(broken.width(), one.width());
    EXPECT_GT(broken.height(), 50 * one.height());
}

} // namespace
