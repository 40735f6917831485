/*
 * Checks the file functions that take a QUrl: listing a folder, reading contents, asking about an
 * item and building paths. The tests make real files in a temporary folder, address them through
 * add() and compare the results with native byte paths. Failure shows as an absent result or
 * false, which is kept apart from an empty folder or file.
 */
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// Sorts the names so that callers need not depend on the order of the listing.
std::vector<QString> names(const QList<QUrl>& urls)
{
    std::vector<QString> out;
    for (const QUrl& u : urls)
        out.push_back(lastPathComponent(u));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(URLTest, DirContentsListsEveryChildAsALocation)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch(".hidden"));
    ASSERT_TRUE(dir.touch("plain"));
    ASSERT_TRUE(dir.mkdir("sub"));
    // This file must not appear below, since the listing does not descend into folders.
    ASSERT_TRUE(dir.touch("sub/inner"));

    const auto children = dirContents(dir.url());
    ASSERT_TRUE(children.has_value());
    EXPECT_EQ(names(*children), (std::vector { u".hidden"_s, u"plain"_s, u"sub"_s }));
    for (const QUrl& child : *children)
        EXPECT_EQ(nativePath(child), dir.path(nativePath(child).mid(dir.path().size() + 1)));

    testsupport::TempFolder empty;
    EXPECT_EQ(dirContents(empty.url()), QList<QUrl>());
    EXPECT_FALSE(dirContents(add(dir.url(), u"missing"_s)).has_value());
    EXPECT_FALSE(dirContents(add(dir.url(), u"plain"_s)).has_value());
    EXPECT_FALSE(dirContents(QUrl(u"https://127.0.0.1:9/"_s)).has_value());
    EXPECT_FALSE(dirContents(std::optional<QUrl>()).has_value());
}

TEST(URLTest, NamesThatAreNotUtf8SurviveTheRoundTrip)
{
    testsupport::TempFolder dir;
    // The byte E9 is not valid UTF-8 here, and "%25", "#" and "?" would change meaning if the name
    // were read as URL syntax.
    const QByteArray odd("caf\xE9 %25#?");
    ASSERT_TRUE(dir.touch(odd));
    const auto children = dirContents(dir.url());
    ASSERT_TRUE(children.has_value());
    ASSERT_EQ(children->size(), 1);
    EXPECT_EQ(nativePath(children->front()), dir.path(odd));
    // The readable name shows U+FFFD for the bad byte, so it cannot lead back to the file; only
    // the native path can.
    EXPECT_EQ(lastPathComponent(children->front()), u"caf\uFFFD %25#?"_s);
    EXPECT_EQ(contents(children->front()), QByteArray());
    EXPECT_EQ(fileURLFromNativePath(dir.path(odd)), children->front());
}

TEST(URLTest, ItemQueries)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("file", "bytes\n"));
    ASSERT_TRUE(dir.mkdir("folder"));
    // The target is relative, so it is resolved inside the temporary folder.
    ASSERT_EQ(::symlink("folder", dir.path("link-to-folder").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.path("dangling").constData()), 0);

    EXPECT_TRUE(fileIsDirectory(add(dir.url(), u"folder"_s)));
    EXPECT_TRUE(fileIsDirectory(add(dir.url(), u"link-to-folder"_s)));
    EXPECT_FALSE(fileIsDirectory(add(dir.url(), u"file"_s)));
    EXPECT_FALSE(fileIsDirectory(add(dir.url(), u"missing"_s)));

    EXPECT_TRUE(fileExists(add(dir.url(), u"file"_s)));
    EXPECT_FALSE(fileExists(add(dir.url(), u"dangling"_s)));
    EXPECT_FALSE(fileExists(QUrl(u"https://127.0.0.1:9/file"_s)));

    EXPECT_EQ(contents(add(dir.url(), u"file"_s)), QByteArray("bytes\n"));
    EXPECT_FALSE(contents(add(dir.url(), u"folder"_s)).has_value());
    EXPECT_FALSE(contents(add(dir.url(), u"missing"_s)).has_value());
    // Root may read a file whatever its permission bits say, so the check would fail there.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(dir.path("file").constData(), 0), 0);
        EXPECT_FALSE(contents(add(dir.url(), u"file"_s)).has_value());
    }
}

TEST(URLTest, AddAppendsOneComponent)
{
    const QUrl base = QUrl::fromLocalFile(u"/data/base"_s);
    EXPECT_EQ(add(base, u"x y#1"_s).toLocalFile(), u"/data/base/x y#1"_s);
    // A trailing slash on the base must not lead to a double one.
    EXPECT_EQ(add(QUrl::fromLocalFile(u"/data/base/"_s), u"x"_s).toLocalFile(), u"/data/base/x"_s);
    // Format specifiers in a name are plain text.
    EXPECT_EQ(lastPathComponent(add(base, u"%@ and %lu"_s)), u"%@ and %lu"_s);
    EXPECT_EQ(path(QUrl::fromLocalFile(u"/data/base/"_s)), u"/data/base"_s);
    // The root keeps its slash, although path() drops a trailing one elsewhere.
    EXPECT_EQ(nativePath(QUrl::fromLocalFile(u"/"_s)), QByteArray("/"));
}

} // namespace
