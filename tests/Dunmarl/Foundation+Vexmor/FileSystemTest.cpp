/*
 * Checks the file-system helpers against real files, folders and symbolic links, since their
 * answers depend on the operating system. Each test fills a temporary folder of its own, so tests
 * share nothing but a web address and a small path helper. The helpers are called with path
 * strings, with file URLs and in places with an absent optional, and failure shows as an absent
 * value, false or zero. Set-up steps use ASSERT, so a fixture that could not be built stops the
 * test before its expectations can mislead.
 */
#include "Dunmarl/Foundation+Vexmor/FileSystem.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Names no local file, so the URL overloads must answer it with false, zero or an absent value.
const QUrl kWeb(u"https://www.example.com/folder/report.txt"_s);

// The folder gives paths as native bytes; they are decoded here because the QString overloads take
// and return text. The child need not exist.
QString p(const testsupport::TempFolder& dir, const char* child)
{
    return QFile::decodeName(dir.path(child));
}

// The number goes before the last dot, so archive.tar.gz becomes archive.tar-0.gz. The dot is
// written even when nothing follows it: photos becomes "photos-0.", and .profile, whose only dot
// comes first, becomes ".profile-0.".
TEST(FileSystemTest, UniqueFileTakesTheFirstFreeNumberFromZero)
{
    struct Case {
        std::vector<const char*> files;
        std::vector<const char*> folders;
        const char* input;
        const char* expected;
    };
    // A free name comes back unchanged. With report.txt and report-1.txt taken the answer is
    // report-0.txt: the search starts at zero and fills the gap instead of going on from the
    // highest number. Folders follow the same rule as files, and a trailing slash on the input is
    // dropped.
    const Case cases[] = {
        { {}, {}, "report.txt", "report.txt" },
        { { "report.txt" }, {}, "report.txt", "report-0.txt" },
        { { "report.txt", "report-0.txt" }, {}, "report.txt", "report-1.txt" },
        { { "report.txt", "report-1.txt" }, {}, "report.txt", "report-0.txt" },
        { {}, { "photos" }, "photos", "photos-0." },
        { {}, { "photos" }, "photos/", "photos-0." },
        { { "archive.tar.gz" }, {}, "archive.tar.gz", "archive.tar-0.gz" },
        { { ".profile" }, {}, ".profile", ".profile-0." },
        { { "notes." }, {}, "notes.", "notes-0." },
        { {}, { "v1.0" }, "v1.0", "v1-0.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A new folder for each case, or names made for one case would count as taken in the next.
        testsupport::TempFolder dir;
        for (const char* file : c.files)
            ASSERT_TRUE(dir.touch(file));
        for (const char* folder : c.folders)
            ASSERT_TRUE(dir.mkdir(folder));
        EXPECT_EQ(uniqueFile(p(dir, c.input)), p(dir, c.expected));
        EXPECT_EQ(uniqueFile(QUrl::fromLocalFile(p(dir, c.input))),
            QUrl::fromLocalFile(p(dir, c.expected)));
    }
}

TEST(FileSystemTest, UniqueFileCountsALinkThatLeadsNowhereAsTaken)
{
    // Writing through such a link would create its target somewhere else.
    testsupport::TempFolder dir;
    ASSERT_EQ(::symlink("../gone/target", dir.path("out.txt").constData()), 0);
    // The existence check follows the link and finds nothing, so uniqueFile can't rest on that
    // check alone: the name itself is occupied.
    EXPECT_FALSE(fileExists(p(dir, "out.txt")));
    EXPECT_EQ(uniqueFile(p(dir, "out.txt")), p(dir, "out-0.txt"));
}

TEST(FileSystemTest, UniqueFileOfALocationKeepsNamesThatAreNotUtf8)
{
    testsupport::TempFolder dir;
    // The single byte E9 is not valid UTF-8, so this name can't survive a trip through QString.
    // The test therefore starts from native bytes and goes through a URL.
    ASSERT_TRUE(dir.touch("caf\xE9.txt"));
    const auto next = uniqueFile(fileURLFromNativePath(dir.path("caf\xE9.txt")));
    ASSERT_TRUE(next.has_value());
    // Compared as bytes: the E9 has to come back unaltered, with the number added after it.
    EXPECT_EQ(nativePath(*next), dir.path("caf\xE9-0.txt"));
    ::unlink(dir.path("caf\xE9.txt").constData()); // QTemporaryDir removes names as text
}

TEST(FileSystemTest, WriteabilityProbeLeavesNothingBehind)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("existing", "keep"));
    ASSERT_EQ(::symlink("nowhere", dir.path("dangling").constData()), 0);
    struct stat before { };
    ASSERT_EQ(::lstat(dir.path().constData(), &before), 0);

    EXPECT_TRUE(isWriteablePath(p(dir, "free")));
    EXPECT_TRUE(isWriteablePath(QUrl::fromLocalFile(p(dir, "free.txt"))));
    // The exact list of names shows that the two successful probes left no file behind.
    EXPECT_THAT(testsupport::listNames(dir.path()), ElementsAre("dangling", "existing"));

    // An item that is there already, of any kind, is never reported writeable nor touched.
    EXPECT_FALSE(isWriteablePath(p(dir, "existing")));
    EXPECT_EQ(testsupport::readFile(dir.path("existing")), QByteArray("keep"));
    EXPECT_FALSE(isWriteablePath(p(dir, "dangling")));
    EXPECT_TRUE(fileIsAlias(p(dir, "dangling")));
    EXPECT_FALSE(isWriteablePath(dir.qpath()));

    // Three paths at which no file can be created: the parent is missing, the parent is a plain
    // file, and the trailing slash asks for a folder.
    EXPECT_FALSE(isWriteablePath(p(dir, "missing/file")));
    EXPECT_FALSE(isWriteablePath(p(dir, "existing/file")));
    EXPECT_FALSE(isWriteablePath(p(dir, "new-folder/")));
    EXPECT_FALSE(isWriteablePath(kWeb));
    EXPECT_FALSE(isWriteablePath(std::optional<QString>()));
    // Root ignores permission bits, so a folder with mode 0555 would still accept a new file and
    // the expectation would fail for that user.
    if (::geteuid() != 0) {
        ASSERT_TRUE(dir.mkdir("locked"));
        ASSERT_EQ(::chmod(dir.path("locked").constData(), 0555), 0);
        EXPECT_FALSE(isWriteablePath(p(dir, "locked/file")));
        EXPECT_THAT(testsupport::listNames(dir.path("locked")), ElementsAre());
    }
}

TEST(FileSystemTest, SizesOfItemsAndFolders)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.mkdir("tree"));
    ASSERT_TRUE(dir.touch("tree/ten", "0123456789"));
    ASSERT_TRUE(dir.mkdir("tree/sub"));
    ASSERT_TRUE(dir.touch("tree/sub/five", "01234"));
    ASSERT_TRUE(dir.mkdir("empty"));
    ASSERT_TRUE(dir.touch("big", QByteArray(1000, 'x')));

    // The sum goes down into subfolders: 10 bytes in ten and 5 in sub/five make 15. The folders
    // add nothing for themselves, which is why an empty one gives 0, the same answer as a missing
    // one.
    EXPECT_EQ(directorySize(p(dir, "tree")), 15u);
    EXPECT_EQ(directorySize(QUrl::fromLocalFile(p(dir, "tree"))), 15u);
    EXPECT_EQ(directorySize(p(dir, "empty")), 0u);
    EXPECT_EQ(directorySize(p(dir, "missing")), 0u);
    EXPECT_EQ(directorySize(kWeb), 0u);

    // A link adds the length of its own text; what it leads to is not counted.
    ASSERT_EQ(::symlink("../big", dir.path("tree/link").constData()), 0);
    // The text "../big" has six characters. Following the link would add the 1000 bytes of big
    // instead.
    EXPECT_EQ(directorySize(p(dir, "tree")), 15u + 6u);

    EXPECT_EQ(fileSize(p(dir, "tree/ten")), 10u);
    EXPECT_EQ(fileSize(QUrl::fromLocalFile(p(dir, "tree/ten"))), 10u);
    EXPECT_EQ(fileSize(p(dir, "tree/link")), 6u);
    EXPECT_EQ(fileSize(p(dir, "missing")), 0u);
    struct stat folder { };
    ASSERT_EQ(::lstat(dir.path("tree").constData(), &folder), 0);
    // For a path string, a folder has the size the system records for its own entry, which varies
    // between file systems and so is read with lstat here. The URL overload gives 0 for the same
    // folder; the two overloads differ on purpose in this test.
    EXPECT_EQ(fileSize(p(dir, "tree")), quint64(folder.st_size));
    EXPECT_EQ(fileSize(QUrl::fromLocalFile(p(dir, "tree"))), 0u);
    EXPECT_EQ(fileSize(kWeb), 0u);
    EXPECT_EQ(fileSize(std::optional<QUrl>()), 0u);
}

TEST(FileSystemTest, ListingsWithAbsolutePaths)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.mkdir("x"));
    ASSERT_TRUE(dir.touch("x/a"));
    ASSERT_TRUE(dir.touch("x/b"));
    const QString x = p(dir, "x");
    // The expected list is built from the relative listing, so the absolute one must have the same
    // names in the same order.
    const auto names = dirContents(x);
    ASSERT_TRUE(names.has_value());
    QStringList expected;
    for (const QString& name : *names)
        expected.append(x + u'/' + name);
    EXPECT_EQ(dirContentsAbsolute(x), expected);
    // A trailing slash on the input must not lead to a double slash in the results.
    EXPECT_EQ(dirContentsAbsolute(x + u"/"_s), expected);
    // The order of a listing is left open, hence the unordered match on the actual names.
    EXPECT_THAT(*dirContentsAbsolute(x), UnorderedElementsAre(x + u"/a"_s, x + u"/b"_s));
    EXPECT_FALSE(dirContentsAbsolute(p(dir, "missing")).has_value());
}

TEST(FileSystemTest, RecursiveListingsNeverFollowLinks)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch(".hidden"));
    ASSERT_TRUE(dir.mkdir("sub"));
    ASSERT_TRUE(dir.touch("sub/file"));
    ASSERT_TRUE(dir.mkdir("sub/deeper"));
    ASSERT_TRUE(dir.touch("sub/deeper/leaf"));
    ASSERT_EQ(::symlink("sub", dir.path("link-to-sub").constData()), 0);
    // This link leads back to the folder it is in, so a walk that followed it would find
    // sub/loop/loop and so on without reaching an end.
    ASSERT_EQ(::symlink(".", dir.path("sub/loop").constData()), 0);

    // Both links are listed as items, but nothing below them appears: there is no
    // link-to-sub/file. Hidden names are included.
    const auto listing = dirContentsRecursive(dir.qpath());
    ASSERT_TRUE(listing.has_value());
    EXPECT_THAT(*listing,
        UnorderedElementsAre(u".hidden"_s, u"sub"_s, u"sub/file"_s, u"sub/deeper"_s,
            u"sub/deeper/leaf"_s, u"sub/loop"_s, u"link-to-sub"_s));
    // A folder comes before everything below it.
    EXPECT_LT(listing->indexOf(u"sub"_s), listing->indexOf(u"sub/deeper"_s));
    EXPECT_LT(listing->indexOf(u"sub/deeper"_s), listing->indexOf(u"sub/deeper/leaf"_s));

    // Keeps the order of the relative listing, so the comparisons below also require the absolute
    // and URL forms to walk the tree in that order.
    QStringList absolute;
    for (const QString& relative : *listing)
        absolute.append(dir.qpath() + u'/' + relative);
    EXPECT_EQ(dirContentsRecursiveAbsolute(dir.qpath()), absolute);

    const auto urls = dirContentsRecursive(dir.url());
    ASSERT_TRUE(urls.has_value());
    ASSERT_EQ(urls->size(), listing->size());
    for (qsizetype i = 0; i < urls->size(); ++i)
        EXPECT_EQ(urls->at(i), QUrl::fromLocalFile(absolute.at(i)));

    testsupport::TempFolder empty;
    // An empty folder gives an empty list, which callers can tell from the absent value for a
    // missing folder, a plain file or a web address.
    EXPECT_EQ(dirContentsRecursive(empty.qpath()), QStringList());
    EXPECT_FALSE(dirContentsRecursive(p(dir, "missing")).has_value());
    EXPECT_FALSE(dirContentsRecursive(p(dir, ".hidden")).has_value());
    EXPECT_FALSE(dirContentsRecursiveAbsolute(p(dir, "missing")).has_value());
    EXPECT_FALSE(dirContentsRecursive(kWeb).has_value());
    EXPECT_FALSE(dirContentsRecursive(std::optional<QString>()).has_value());
}

TEST(FileSystemTest, SymbolicLinksAreTheAliasFiles)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("file", "bytes"));
    ASSERT_TRUE(dir.mkdir("sub"));
    ASSERT_EQ(::symlink("../file", dir.path("sub/up").constData()), 0);
    // Resolving chain takes two steps: to sub/up, then to ../file, which is read relative to sub,
    // where that link lies, and so ends at file in the top folder.
    ASSERT_EQ(::symlink("sub/up", dir.path("chain").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", dir.path("dangling").constData()), 0);
    ASSERT_EQ(::symlink("loop", dir.path("loop").constData()), 0);
    // The temporary folder's own path may pass through a link, so the expected target is resolved
    // fully as well.
    char* real = ::realpath(dir.path("file").constData(), nullptr);
    ASSERT_NE(real, nullptr);
    const QString target = QFile::decodeName(real);
    // With a null second argument realpath allocates the result, and the caller has to free it.
    std::free(real);

    EXPECT_TRUE(fileIsAlias(p(dir, "sub/up")));
    EXPECT_EQ(fileAliasTarget(p(dir, "sub/up")), target);
    EXPECT_EQ(fileAliasTarget(p(dir, "chain")), target);
    EXPECT_EQ(fileAliasTarget(QUrl::fromLocalFile(p(dir, "chain"))), QUrl::fromLocalFile(target));

    // Being an alias depends on the link itself, not on where it leads: a dangling link is one,
    // yet has no target. A link to itself never resolves, so it has no target either.
    EXPECT_TRUE(fileIsAlias(p(dir, "dangling")));
    EXPECT_FALSE(fileExists(p(dir, "dangling")));
    EXPECT_FALSE(fileAliasTarget(p(dir, "dangling")).has_value());
    EXPECT_FALSE(fileAliasTarget(p(dir, "loop")).has_value());

    // A plain file, a folder and a missing item are not aliases, and asking for their target gives
    // an absent value, not their own path.
    for (const char* plain : { "file", "sub", "missing" }) {
        SCOPED_TRACE(plain);
        EXPECT_FALSE(fileIsAlias(p(dir, plain)));
        EXPECT_FALSE(fileIsAlias(QUrl::fromLocalFile(p(dir, plain))));
        EXPECT_FALSE(fileAliasTarget(p(dir, plain)).has_value());
    }
    EXPECT_FALSE(fileIsAlias(kWeb));
    EXPECT_FALSE(fileAliasTarget(kWeb).has_value());
    EXPECT_FALSE(fileIsAlias(QString()));
}

TEST(FileSystemTest, ReadingFilesAndResources)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("file", "bytes\n"));
    EXPECT_EQ(contents(p(dir, "file")), QByteArray("bytes\n"));
    // A folder can't be read as a file, so it gives an absent value, not empty bytes.
    EXPECT_FALSE(contents(dir.qpath()).has_value());
    EXPECT_FALSE(contents(p(dir, "missing")).has_value());
    EXPECT_FALSE(contents(QString()).has_value());
    EXPECT_FALSE(contents(std::optional<QString>()).has_value());
    // The system would read "file" alone if the NUL reached it.
    EXPECT_FALSE(contents(p(dir, "file") + QChar(0) + u"x"_s).has_value());
}

} // namespace
