#include "Dunmarl/AppKit+Vexmor/StringDrawing.h"

#include "support/ResourcesFolder.h"

#include <gtest/gtest.h>

#include <QFont>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(StringDrawingTest, NamedImagesWithOrWithoutExtension)
{
    const testsupport::ResourcesFolder resources;
    ASSERT_TRUE(resources.valid);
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

TEST(StringDrawingTest, SizeWrapsAtTheWidthAndGrowsDownwards)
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
