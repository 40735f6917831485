#include "Dunmarl/Foundation+Vexmor/String.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

struct SplitCase {
    QString text;
    QStringList expected;
};

TEST(StringTest, LinesSplitAtEveryNewlineCharacter)
{
    const SplitCase cases[] = {
        { u"a\r\nb"_s, { u"a"_s, u""_s, u"b"_s } },
        { u"a\nb\n"_s, { u"a"_s, u"b"_s, u""_s } },
        { u""_s, { u""_s } },
        { u"\nx"_s, { u""_s, u"x"_s } },
        { u"no breaks"_s, { u"no breaks"_s } },
        { u"1\u000B2\u000C3\u00854\u20285\u20296"_s,
          { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s } },
        // Spaces and tabs are not line breaks, and pieces are not trimmed.
        { u" a \t\n b "_s, { u" a \t"_s, u" b "_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(lines(c.text), c.expected);
    }
}

TEST(StringTest, WordsSplitAtEveryWhitespaceCharacter)
{
    const SplitCase cases[] = {
        { u"x  y"_s, { u"x"_s, u""_s, u"y"_s } },
        { u"a\tb\u00A0c\u3000d"_s, { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        // A line feed is not whitespace; U+200B (a format character) is not either.
        { u"a\nb\u200Bc"_s, { u"a\nb\u200Bc"_s } },
        { u""_s, { u""_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(words(c.text), c.expected);
    }
}

TEST(StringTest, TrimmingUsesTheRightSet)
{
    EXPECT_EQ(trimmedOfWhitespace(u"\n x \n"_s), u"\n x \n"_s);
    EXPECT_EQ(trimmedOfWhitespace(u" \t x\u00A0"_s), u"x"_s);
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u" \t\n x y \r\n\t"_s), u"x y"_s);
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u"\u2029\u0085\u000Bz\u2028"_s), u"z"_s);
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u" \n\t "_s), u""_s);
    // A byte-order mark is a format character, not whitespace.
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u"\uFEFFa"_s), u"\uFEFFa"_s);
}

TEST(StringTest, ContainsMatchesCanonicallyEquivalentText)
{
    EXPECT_TRUE(contains(u"/tmp/.hidden/x"_s, u"/."_s));
    EXPECT_FALSE(contains(u"/tmp/a.b/c.d"_s, u"/."_s));
    EXPECT_TRUE(contains(u"caf\u00E9 noir"_s, u"cafe\u0301"_s));
    EXPECT_TRUE(contains(u"cafe\u0301"_s, u"caf\u00E9"_s));
    EXPECT_FALSE(contains(u"Abc"_s, u"abc"_s));
    // "e" alone is only part of the character e + combining acute.
    EXPECT_FALSE(contains(u"caf\u00E9"_s, u"cafe"_s));
    EXPECT_FALSE(contains(u"abc"_s, u""_s));
}

TEST(StringTest, AbsentPropagates)
{
    const std::optional<QString> absent;
    EXPECT_FALSE(lines(absent).has_value());
    EXPECT_EQ(lines(absent).value_or(QStringList()).size(), 0);
    EXPECT_FALSE(contains(absent, u"x"));
    EXPECT_FALSE(fileExists(absent));
    EXPECT_FALSE(trimmedOfWhitespaceAndNewlines(absent).has_value());
    EXPECT_EQ(lines(std::optional<QString>(u"a\nb"_s)), (QStringList { u"a"_s, u"b"_s }));
}

TEST(StringTest, ExpandedReplacesALeadingTilde)
{
    const QString home = QDir::homePath();
    EXPECT_TRUE(expanded(u"~/Library/Logs/DiagnosticReports/"_s).startsWith(home));
    EXPECT_EQ(expanded(u"~/Library/Logs/DiagnosticReports/"_s),
              home + u"/Library/Logs/DiagnosticReports/"_s);
    EXPECT_EQ(expanded(u"~"_s), home);
    EXPECT_EQ(expanded(u"/tmp/~x"_s), u"/tmp/~x"_s);
    EXPECT_EQ(expanded(u"~root/x"_s), u"/root/x"_s);
    EXPECT_EQ(expanded(u"~no-such-user-here/x"_s), u"~no-such-user-here/x"_s);
}

TEST(StringTest, PathQueries)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(dir.touch(".hidden"));
    ASSERT_TRUE(dir.touch("plain"));
    ASSERT_EQ(::symlink("missing-target", dir.path("dangling").constData()), 0);

    EXPECT_TRUE(fileExists(dir.qpath() + u"/plain"_s));
    EXPECT_FALSE(fileExists(dir.qpath() + u"/dangling"_s));
    EXPECT_FALSE(fileExists(u""_s));
    const auto names = dirContents(dir.qpath());
    ASSERT_TRUE(names.has_value());
    EXPECT_THAT(*names, UnorderedElementsAre(u".hidden"_s, u"plain"_s, u"dangling"_s));
    EXPECT_FALSE(dirContents(dir.qpath() + u"/missing"_s).has_value());
    EXPECT_FALSE(dirContents(dir.qpath() + u"/plain"_s).has_value());

    const QUrl relative = fileURL(u"some/file"_s);
    EXPECT_EQ(relative.toLocalFile(), QDir::currentPath() + u"/some/file"_s);
}

} // namespace
