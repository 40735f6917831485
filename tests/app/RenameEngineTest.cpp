/*
 * Runs the rename code on real temporary folders and judges it by what is on disk afterwards as
 * well as by what it returns. The usual path is to make entries, write a names file, take a
 * preview or a plan, apply it, then list the folder and read contents; entries made by the fixture
 * hold their first name, so a file can still be told after it has moved. Two sets of calls are
 * used: those taking URLs, which answer an absent argument with an empty optional, and those
 * taking byte paths and options, which return plans and reports. Nothing is handed from a preview
 * to an apply, so a change made between the two changes the pairing. Working folder, standard
 * input and locale belong to the whole process, so a test that changes one puts it back.
 */
#include "core/RenameEngine.h"
#include "core/Batch.h"
#include "core/CommandLine.h"
#include "core/NamesFile.h"
#include "core/Planning.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using testsupport::listNames;

namespace {

// A folder of entries beside a names file, both in one temporary folder.
class RenameEngineTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. No names file is written, so a test
    // that needs one calls namesFile first.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(root.mkdir("folder"));
    }

    // Paths stay bytes, because some tests use names that are not UTF-8. Without a child this is
    // the folder itself, with no slash at the end.
    QByteArray folderPath(const QByteArray& child = {}) const
    {
        return child.isEmpty() ? root.path("folder") : root.path("folder/" + child);
    }
    QUrl folder() const { return QUrl::fromLocalFile(QFile::decodeName(folderPath())); }
    QUrl names() const { return QUrl::fromLocalFile(QFile::decodeName(root.path("names.txt"))); }

    // The content records the name an entry began with, which is how later checks tell which file
    // ended up under a new name. A fatal failure in here leaves only this helper: the test is
    // marked as failed but goes on. A name with a slash needs its folder made beforehand.
    void entries(std::initializer_list<QByteArray> list) const
    {
        for (const QByteArray& name : list)
            ASSERT_TRUE(testsupport::writeFile(folderPath(name), "content of " + name));
    }
    // A second call replaces the earlier content, which tests with several rounds rely on.
    void namesFile(const QByteArray& bytes) const
    {
        ASSERT_TRUE(testsupport::writeFile(root.path("names.txt"), bytes));
    }
    // The argument picks the order of the entries: 0 compares digit runs by value, 1 compares code
    // units.
    std::optional<QString> preview(int literal = 0) const
    {
        return vuvavir::previewText(folder(), names(), literal);
    }
    // A value means that the batch was run, not that each pair moved: single pairs may have failed
    // or been passed over, so callers look at the outcomes too. A count mismatch gives no value.
    std::optional<QList<vuvavir::PairOutcome>> apply(int literal = 0) const
    {
        return vuvavir::performRenames(folder(), names(), literal);
    }
    // The listing is sorted and includes hidden entries, so it can be compared whole, but it does
    // not tell which file carries which name.
    std::vector<std::string> onDisk() const { return listNames(folderPath()); }

    // GoogleTest makes a new fixture object for each test, so no test sees the entries of another.
    testsupport::TempFolder root;
};

TEST_F(RenameEngineTest, PreviewPairsEntriesInNameOrderWithLinesInFileOrder)
{
    // Made out of name order, so that a pairing by order of creation would not pass.
    entries({ "b.txt", "a.txt", "c.txt" });
    namesFile("one\ntwo\nthree\n");
    EXPECT_EQ(preview(), u"a.txt => one\nb.txt => two\nc.txt => three\n"_s);

    ASSERT_TRUE(apply().has_value());
    // Sorted, the new names read one, three, two, which does not show the pairing. The contents
    // do: a.txt went to one and c.txt to three.
    EXPECT_THAT(onDisk(), ElementsAre("one", "three", "two"));
    EXPECT_EQ(testsupport::readFile(folderPath("one")), QByteArray("content of a.txt"));
    EXPECT_EQ(testsupport::readFile(folderPath("three")), QByteArray("content of c.txt"));
}

// White space is taken off both ends of the whole text before it is split, and only there. So "\n
// a \n b\t\n\n" becomes "a \n b" and gives "a " and " b", while an empty line between two names
// stays as an empty name. Text with nothing left still gives one empty name, not an empty list.
TEST_F(RenameEngineTest, NamesFileShapes)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        QStringList expected;
    };
    // Literals are split after some hex escapes because an escape takes in all the hex digits that
    // follow: in one piece, \x85 and the d after it would be read as a single number. In
    // "a\r\r\nb" the first CR is a break and CR LF is the next, which leaves one empty name
    // between a and b.
    const Case cases[] = {
        { "final line feed", "a\nb\n", { u"a"_s, u"b"_s } },
        { "no final line feed", "a\nb", { u"a"_s, u"b"_s } },
        { "empty inner line", "a\n\nb", { u"a"_s, u""_s, u"b"_s } },
        // CR LF is one break, as Windows writes it; every other break is one of its own.
        { "CR LF", "a\r\nb\r\nc\r\n", { u"a"_s, u"b"_s, u"c"_s } },
        { "CR", "a\rb\rc", { u"a"_s, u"b"_s, u"c"_s } },
        { "LF CR", "a\n\rb", { u"a"_s, u""_s, u"b"_s } },
        { "CR LF with an empty line", "a\r\n\r\nb\r\n", { u"a"_s, u""_s, u"b"_s } },
        { "CR CR LF", "a\r\r\nb", { u"a"_s, u""_s, u"b"_s } },
        { "line and paragraph separators",
            "a\u2028b\u2029c\xC2\x85"
            "d",
            { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { "inner spaces kept", "\n  a \n b\t\n\n", { u"a "_s, u" b"_s } },
        { "empty file", "", { u""_s } },
        { "only whitespace", " \n\t\n", { u""_s } },
        { "byte-order mark",
            "\xEF\xBB\xBF"
            "first\nsecond",
            { u"first"_s, u"second"_s } },
        { "percent signs", "%@\n%lu\n%s", { u"%@"_s, u"%lu"_s, u"%s"_s } },
        // Long ASCII runs are looked at eight bytes at a time: a break, or a character beyond
        // ASCII, at any place of such a run, and the bytes beside the breaks that are none.
        { "VT, FF and CR within long runs", "abcdefghij\vklmnopqrstu\fvwxyz0123456\rX",
            { u"abcdefghij"_s, u"klmnopqrstu"_s, u"vwxyz0123456"_s, u"X"_s } },
        { "beyond ASCII after long runs", "abcdefghijklmnop\xC3\xA9q\nabcdefghijklmnopq\u2028r",
            { u"abcdefghijklmnop\u00E9q"_s, u"abcdefghijklmnopq"_s, u"r"_s } },
        { "tab, SO and DEL are no breaks",
            "abcdefgh\t\x0E\x7F"
            "ijklmnop\nq",
            { u"abcdefgh\t\u000E\u007Fijklmnop"_s, u"q"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        namesFile(c.bytes);
        // Compares an optional with a plain list, so a refused file fails here as well as a wrong
        // split.
        EXPECT_EQ(vuvavir::nameList(names()), c.expected);
    }
    // The byte 0xFF occurs nowhere in UTF-8. One such byte refuses the whole file, so the good
    // first line is not returned either.
    namesFile("ok\n\xFF\n");
    EXPECT_FALSE(vuvavir::nameList(names()).has_value());
    // A folder, a path that does not exist and an absent argument give the same answer as bad
    // text: no list, as opposed to the list of one empty name that an empty file gives.
    EXPECT_FALSE(vuvavir::nameList(folder()).has_value());
    EXPECT_FALSE(vuvavir::nameList(QUrl::fromLocalFile(u"/nonexistent/names"_s)).has_value());
    EXPECT_FALSE(vuvavir::nameList(std::nullopt).has_value());
}

// U+FEFF is an ordinary character of a name; only the names file's own first bytes can be its
// byte-order mark.
TEST_F(RenameEngineTest, LeadingZeroWidthNoBreakSpaceIsPartOfAName)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    // Two of these names look the same when printed and differ only in the three bytes in front,
    // so dropping the mark from an entry's name would mix them up.
    entries({ "c", bom + "b", "b" });
    // The first mark opens the file and is dropped; the second opens the second line and stays in
    // the name.
    namesFile(bom + "one\n" + bom + "two\nthree");
    EXPECT_EQ(vuvavir::nameList(names()), QStringList({ u"one"_s, u"\uFEFFtwo"_s, u"three"_s }));
    // U+FEFF sorts after every ASCII letter in both orders.
    for (int literal : { 0, 1 }) {
        SCOPED_TRACE(literal);
        EXPECT_EQ(preview(literal), u"b => one\nc => \uFEFFtwo\n\uFEFFb => three\n"_s);
    }
    // The same rule holds when the bytes are parsed directly, without a file or a URL.
    const vuvavir::NamesFile file = vuvavir::NamesFile::fromBytes(bom + "one\n" + bom + "two");
    ASSERT_EQ(file.count(), 2U);
    EXPECT_EQ(file.text(0), u"one"_s);
    EXPECT_EQ(file.text(1), u"\uFEFFtwo"_s);

    ASSERT_TRUE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre("one", "three", (bom + "two").toStdString()));
}

// A names file that is not UTF-8 is refused with the line of its first bad byte.
TEST(NamesFileTest, NotUtf8NamesTheLineOfTheFirstBadByte)
{
    // The expected line counts from 1.
    struct Case {
        const char* label;
        QByteArray bytes;
        size_t line;
    };
    const Case cases[] = {
        { "first byte", "\xFF", 1 },
        { "after LF lines", "a\nb\nc\xC3", 3 },
        { "CR LF is one line end", "a\r\nb\r\n\xE9t\xE9\r\n", 3 },
        { "lone CR ends a line", "a\rb\r\r\x80", 4 },
        { "blank lines count", "\n\n\nx\xF5", 4 },
        { "after a valid accent", "\xC3\xA9\n\xED\xA0\x80", 2 }, // a surrogate
        { "overlong", "ok\n\xC0\xAF", 2 },
        { "truncated at the end", "a\nb\n\xE2\x82", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const vuvavir::NamesFile file = vuvavir::NamesFile::fromBytes(c.bytes);
        EXPECT_EQ(file.problem(), vuvavir::NamesFile::Problem::NotUtf8);
        // No names are kept, not even those of the good lines before the bad one.
        EXPECT_EQ(file.count(), 0U);
        EXPECT_EQ(file.badLine(), c.line);
        // The two zeros are the counts used by other refusals; this wording has no place for them.
        EXPECT_EQ(vuvavir::refusalText(vuvavir::planning::namesProblemOf(file, "n.txt"), 0, 0),
            "the names file n.txt is not UTF-8 text (line " + QByteArray::number(c.line) + ")");
    }
}

// "-" reads standard input, whatever it is.
TEST(NamesFileTest, DashIsStandardInput)
{
    testsupport::TempFolder root;
    ASSERT_TRUE(testsupport::writeFile(root.path("n.txt"), "one\r\ntwo\r\n"));
    // Keeps a second descriptor for the real standard input, so that it can be put back for the
    // tests that run later in this process.
    const int saved = ::dup(STDIN_FILENO);
    const int fd = ::open(root.path("n.txt").constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Descriptor 0 now refers to the file by itself, so the descriptor it was copied from can be
    // closed at once.
    ASSERT_EQ(::dup2(fd, STDIN_FILENO), STDIN_FILENO);
    ::close(fd);
    // Standard input is put back right after this read and before the checks, because a failed
    // ASSERT returns from the test and would leave it redirected.
    const vuvavir::NamesFile file = vuvavir::NamesFile::read("-");
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file.count(), 2U);
    EXPECT_EQ(file.text(0), u"one"_s);
    EXPECT_EQ(file.text(1), u"two"_s);
    // The error comes from a path that does not exist, the wording from the "-" passed beside it.
    // This checks the message for standard input without having to make standard input fail.
    EXPECT_EQ(vuvavir::refusalText(vuvavir::planning::namesProblemOf(
                                       vuvavir::NamesFile::read(root.path("none")), "-"),
                  0, 0),
        QByteArray("cannot read the names file on standard input: ") + std::strerror(ENOENT));
}

// Terminating the names of an empty buffer must not write into memory that the buffer shares.
TEST(NamesFileTest, EmptyBytesCanBeTerminated)
{
    // A null array, an empty one that is not null, and one that is empty once its white space is
    // taken off. The first two may point at static data inside Qt, where a terminator must not be
    // written.
    for (QByteArray bytes : { QByteArray(), QByteArray(""), QByteArray(" \n") }) {
        vuvavir::NamesFile file = vuvavir::NamesFile::fromBytes(bytes);
        file.terminateNames();
        ASSERT_EQ(file.count(), 1U);
        EXPECT_EQ(file.name(0), QByteArrayView(""));
        // The name has length 0, so this reads the byte just after it. That byte has to exist and
        // be zero for the name to be passed on as a C string.
        EXPECT_EQ(*file.name(0).data(), '\0');
    }
}

TEST_F(RenameEngineTest, CountMismatchMessage)
{
    entries({ "a", "b", "c" });
    // The empty line counts as a name, which makes five names against three entries.
    namesFile("x\ny\n\nz\nw");
    // The message takes the place of the pairs in the preview, while the apply gives no value and
    // touches nothing.
    EXPECT_EQ(preview(), u"Directory has 3 files but file lists 5 names."_s);
    EXPECT_FALSE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre("a", "b", "c"));

    // A names file that is not UTF-8 lists no names at all.
    namesFile("x\ny\n\xC3");
    // The two good lines are not counted: 0 names, not 2.
    EXPECT_EQ(preview(), u"Directory has 3 files but file lists 0 names."_s);
    EXPECT_FALSE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre("a", "b", "c"));
}

TEST_F(RenameEngineTest, AbsentAndUnreadableInputs)
{
    entries({ "a" });
    namesFile("x");
    // An absent argument gives no answer at all. A location that is given but cannot be read, as
    // further down, counts as an empty list and gets the usual mismatch message.
    EXPECT_FALSE(vuvavir::previewText(std::nullopt, names(), 0).has_value());
    EXPECT_FALSE(vuvavir::previewText(folder(), std::nullopt, 0).has_value());
    EXPECT_FALSE(vuvavir::performRenames(std::nullopt, names(), 0).has_value());
    EXPECT_FALSE(vuvavir::performRenames(folder(), std::nullopt, 0).has_value());

    const QUrl missing = QUrl::fromLocalFile(QFile::decodeName(root.path("missing")));
    // The wording does not adapt to the number: it says "1 names".
    EXPECT_EQ(vuvavir::previewText(missing, names(), 0),
        u"Directory has 0 files but file lists 1 names."_s);
    EXPECT_EQ(vuvavir::previewText(folder(), missing, 0),
        u"Directory has 1 files but file lists 0 names."_s);
    // Both lists absent: the counts agree, the preview is empty and the apply does nothing.
    EXPECT_EQ(vuvavir::previewText(missing, missing, 0), QString());
    const auto done = vuvavir::performRenames(missing, missing, 0);
    // An empty list of outcomes differs from no value: the batch was accepted and had nothing to
    // do.
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->isEmpty());
    EXPECT_EQ(vuvavir::previewText(QUrl(u"https://127.0.0.1:9/x"_s), names(), 0),
        u"Directory has 0 files but file lists 1 names."_s);
    // A location that is not a file names no folder, and above all not the working one.
    std::vector<char> cwd(4096);
    // The working folder belongs to the whole process, so it is noted here and put back below.
    ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
    // The folder holds one entry and the names file one name. If the empty local path of an https
    // URL were taken as the working folder, the counts would agree and "a" would be renamed to
    // "x".
    ASSERT_EQ(::chdir(folderPath().constData()), 0);
    // An EXPECT, not an ASSERT, so that the working folder is put back even when this check fails.
    EXPECT_FALSE(vuvavir::performRenames(QUrl(u"https://127.0.0.1:9/x"_s), names(), 0).has_value());
    ASSERT_EQ(::chdir(cwd.data()), 0);
    EXPECT_THAT(onDisk(), ElementsAre("a"));
}

TEST_F(RenameEngineTest, HiddenEntriesTakeNoPart)
{
    entries({ ".hidden", "b", "a" });
    // Two names for three entries on disk: the counts agree only if .hidden is left out.
    namesFile("first\nsecond\n");
    EXPECT_EQ(preview(), u"a => first\nb => second\n"_s);
    ASSERT_TRUE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre(".hidden", "first", "second"));
}

// Only an entry's own name makes it hidden: a folder under a dot folder lists its visible entries.
TEST_F(RenameEngineTest, FolderInsideAFolderWhoseNameBeginsWithADot)
{
    ASSERT_TRUE(root.mkdir(".cache"));
    ASSERT_TRUE(root.mkdir(".cache/photos"));
    ASSERT_TRUE(root.touch(".cache/photos/a"));
    ASSERT_TRUE(root.touch(".cache/photos/b"));
    ASSERT_TRUE(root.touch(".cache/photos/.thumbs"));
    namesFile("x\ny\n");
    const QUrl inner = QUrl::fromLocalFile(QFile::decodeName(root.path(".cache/photos")));
    const auto visible = vuvavir::visibleEntries(inner);
    ASSERT_TRUE(visible.has_value());
    // The file .thumbs is left out for its own dot, while the dot of .cache further up the path
    // hides nothing.
    EXPECT_EQ(visible->size(), 2);
    EXPECT_EQ(vuvavir::previewText(inner, names(), 0), u"a => x\nb => y\n"_s);
    EXPECT_TRUE(vuvavir::performRenames(inner, names(), 0).has_value());
    EXPECT_THAT(listNames(root.path(".cache/photos")), ElementsAre(".thumbs", "x", "y"));
}

// Every case is sorted by both rules. Where two names are equal under the numeric rule, their code
// units decide, so the result does not depend on the order of the input.
TEST_F(RenameEngineTest, OrderingRules)
{
    struct Case {
        const char* label;
        std::vector<QString> names;
        std::vector<QString> numeric;
        std::vector<QString> literal;
    };
    // Worked cases: "v1.10.2" follows "v1.9.10" by value because 10 is more than 9, but precedes
    // it by code units because "1" is less than "9". The twenty nines do not fit in 64 bits, so
    // digit runs cannot be compared as machine integers; the run with more digits is the larger.
    // U+1F600 begins with the surrogate 0xD83D, which is below 0xFB01, so the literal rule puts it
    // first although its code point is higher. In a literal key four characters fill eight bytes
    // and eight fill sixteen.
    const Case cases[] = {
        { "digits by value, upper case first", { u"file10"_s, u"file2"_s, u"File3"_s },
            { u"File3"_s, u"file2"_s, u"file10"_s }, { u"File3"_s, u"file10"_s, u"file2"_s } },
        { "prefix first, digits before letters", { u"ab"_s, u"a"_s, u"a1"_s, u"a_"_s, u"a."_s },
            { u"a"_s, u"a."_s, u"a1"_s, u"a_"_s, u"ab"_s },
            { u"a"_s, u"a."_s, u"a1"_s, u"a_"_s, u"ab"_s } },
        { "several runs", { u"v1.10.2"_s, u"v1.9.10"_s, u"v1.9.9"_s, u"v10.0"_s },
            { u"v1.9.9"_s, u"v1.9.10"_s, u"v1.10.2"_s, u"v10.0"_s },
            { u"v1.10.2"_s, u"v1.9.10"_s, u"v1.9.9"_s, u"v10.0"_s } },
        { "leading zeros tie, broken by code units", { u"x1"_s, u"x001"_s, u"x01"_s, u"x2"_s },
            { u"x001"_s, u"x01"_s, u"x1"_s, u"x2"_s }, { u"x001"_s, u"x01"_s, u"x1"_s, u"x2"_s } },
        { "long digit runs", { u"n99999999999999999999"_s, u"n100000000000000000000"_s },
            { u"n99999999999999999999"_s, u"n100000000000000000000"_s },
            { u"n100000000000000000000"_s, u"n99999999999999999999"_s } },
        { "canonical equivalence in the numeric rule only",
            // e + combining acute equals U+00E9 numerically, so the tie-break (code units) decides;
            // both sort before "f" numerically, while literally U+00E9 sorts after "f".
            { u"\u00E9"_s, u"f"_s, u"e\u0301"_s }, { u"e\u0301"_s, u"\u00E9"_s, u"f"_s },
            { u"e\u0301"_s, u"f"_s, u"\u00E9"_s } },
        // The keys at their longest for their length: a run of one digit at every other place,
        // and a run of more than 255 digits.
        { "runs of one digit, and of 300",
            { u"1a1a2"_s, u"9"_s.repeated(300), u"1a1a1"_s, u"9"_s.repeated(299) },
            { u"1a1a1"_s, u"1a1a2"_s, u"9"_s.repeated(299), u"9"_s.repeated(300) },
            { u"1a1a1"_s, u"1a1a2"_s, u"9"_s.repeated(299), u"9"_s.repeated(300) } },
        // The sort compares keys after the bytes that all of them share; one name is just those.
        { "a long shared beginning",
            { u"photo-2023-summer-beach-10"_s, u"photo-2023-summer-beach-9"_s,
                u"photo-2023-summer-beach-"_s, u"photo-2023-summer-beach-\u00E9"_s,
                u"photo-2023-summer-beach-e\u0301x"_s },
            { u"photo-2023-summer-beach-"_s, u"photo-2023-summer-beach-9"_s,
                u"photo-2023-summer-beach-10"_s, u"photo-2023-summer-beach-\u00E9"_s,
                u"photo-2023-summer-beach-e\u0301x"_s },
            { u"photo-2023-summer-beach-"_s, u"photo-2023-summer-beach-10"_s,
                u"photo-2023-summer-beach-9"_s, u"photo-2023-summer-beach-e\u0301x"_s,
                u"photo-2023-summer-beach-\u00E9"_s } },
        // Each key is read as two numbers of eight bytes: keys that end at, before and past the
        // edges of those (a literal key takes two bytes a character).
        { "keys around eight and sixteen bytes",
            { u"y"_s, u"x"_s.repeated(17), u"x"_s.repeated(16) + u"a"_s, u"x"_s.repeated(16),
                u"x"_s.repeated(15), u"x"_s.repeated(8) + u"a"_s, u"x"_s.repeated(8),
                u"x"_s.repeated(7), u"x"_s.repeated(4) + u"a"_s, u"x"_s.repeated(4),
                u"x"_s.repeated(3) },
            { u"x"_s.repeated(3), u"x"_s.repeated(4), u"x"_s.repeated(4) + u"a"_s,
                u"x"_s.repeated(7), u"x"_s.repeated(8), u"x"_s.repeated(8) + u"a"_s,
                u"x"_s.repeated(15), u"x"_s.repeated(16), u"x"_s.repeated(16) + u"a"_s,
                u"x"_s.repeated(17), u"y"_s },
            { u"x"_s.repeated(3), u"x"_s.repeated(4), u"x"_s.repeated(4) + u"a"_s,
                u"x"_s.repeated(7), u"x"_s.repeated(8), u"x"_s.repeated(8) + u"a"_s,
                u"x"_s.repeated(15), u"x"_s.repeated(16), u"x"_s.repeated(16) + u"a"_s,
                u"x"_s.repeated(17), u"y"_s } },
        { "UTF-16 code units, not code points, in the literal rule",
            { u"\U0001F600"_s, u"\uFB01"_s }, { u"\uFB01"_s, u"\U0001F600"_s },
            { u"\U0001F600"_s, u"\uFB01"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QList<QUrl> urls;
        // The entries are not created: the order comes from the names in the URLs alone.
        for (const QString& n : c.names)
            urls.append(QUrl::fromLocalFile(u"/d/"_s + n));
        for (int literal : { 0, 1 }) {
            const auto sorted = vuvavir::sortedEntries(urls, literal);
            ASSERT_TRUE(sorted.has_value());
            std::vector<QString> got;
            for (const QUrl& u : *sorted)
                got.push_back(u.fileName());
            // Only the names are compared, as the folder is the same for all of them.
            EXPECT_EQ(got, literal ? c.literal : c.numeric) << "literal=" << literal;
        }
    }
    EXPECT_FALSE(vuvavir::sortedEntries(std::nullopt, 0).has_value());
}

TEST_F(RenameEngineTest, OrderDoesNotDependOnTheLocale)
{
    entries({ "b", "B", "a", "A" });
    namesFile("1\n2\n3\n4");
    // The pointer returned by setlocale may be overwritten by the next call, so the name is copied
    // before the loop changes the locale.
    const QByteArray saved = ::setlocale(LC_ALL, nullptr);
    for (const char* locale : { "C.UTF-8", "en_US.UTF-8", "tr_TR.UTF-8", "sv_SE.UTF-8" }) {
        // A locale that is not installed gives null and leaves the current one in force, so it is
        // passed over.
        if (!::setlocale(LC_ALL, locale))
            continue;
        SCOPED_TRACE(locale);
        // Language rules such as the English ones would put "a" and "A" side by side. Here both
        // capitals come first under each locale.
        EXPECT_EQ(preview(), u"A => 1\nB => 2\na => 3\nb => 4\n"_s);
    }
    ::setlocale(LC_ALL, saved.constData());
}

TEST_F(RenameEngineTest, SwapsAndChains)
{
    entries({ "a", "b" });
    // Each entry wants the name that the other still holds. Pairs are not reordered by this call,
    // so both moves fail and nothing changes on disk.
    namesFile("b\na\n");
    auto outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    EXPECT_THAT(onDisk(), ElementsAre("a", "b"));
    EXPECT_EQ(testsupport::readFile(folderPath("a")), QByteArray("content of a"));
    // The optional has a value although no pair moved; the failures show only in the single
    // outcomes.
    for (const auto& o : *outcomes) {
        EXPECT_EQ(o.result, vuvavir::PairOutcome::Result::Failed);
        EXPECT_EQ(o.error, EEXIST);
    }

    // A chain: a wants b, b wants c. The first move fails while b still exists, then b moves to c.
    // The name b is free after that, but the first pair is not tried again.
    namesFile("b\nc\n");
    outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    EXPECT_THAT(onDisk(), ElementsAre("a", "c"));
    EXPECT_EQ(testsupport::readFile(folderPath("a")), QByteArray("content of a"));
    EXPECT_EQ(testsupport::readFile(folderPath("c")), QByteArray("content of b"));
    EXPECT_EQ(outcomes->at(0).error, EEXIST);
    // The reason tells this case apart from a name held by something outside the batch, although
    // the error number is the same.
    EXPECT_EQ(outcomes->at(0).reason,
        u"the new name is held by an entry that this batch renames later (a chain or a swap)"_s);
}

TEST_F(RenameEngineTest, FoldersAndLinksAreEntriesLikeFiles)
{
    // The folder has to exist before a file can be written inside it.
    ASSERT_TRUE(root.mkdir("folder/album"));
    entries({ "album/inside.jpg", "b.txt" });
    // The target is the name of another entry of the batch, so following the link instead of
    // renaming it would show in the checks below.
    ASSERT_EQ(::symlink("b.txt", folderPath("c-link").constData()), 0);
    namesFile("Album 2024\nnotes.txt\nshortcut");
    EXPECT_EQ(preview(), u"album => Album 2024\nb.txt => notes.txt\nc-link => shortcut\n"_s);
    ASSERT_TRUE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre("Album 2024", "notes.txt", "shortcut"));
    EXPECT_THAT(listNames(folderPath("Album 2024")), ElementsAre("inside.jpg"));
    // readlink writes no terminator. The zeroed buffer and the size less one leave a zero at the
    // end.
    char target[64] = {};
    ASSERT_GT(::readlink(folderPath("shortcut").constData(), target, sizeof target - 1), 0);
    // Only the link's own name changed. It still says "b.txt", although that file is now called
    // notes.txt.
    EXPECT_STREQ(target, "b.txt");
}

TEST_F(RenameEngineTest, NamesThatCannotBeAppliedAreShownButSkipped)
{
    entries({ "1", "2", "3", "4", "5", "6", "7", "8" });
    // Longer than the 255 bytes that common Linux file systems allow for one name.
    const QByteArray tooLong(300, 'x');
    // The zero byte is added as a single character, because text taken from a C string ends at its
    // first zero. The seventh name is thus "nul", a zero byte and "here", and the file lists eight
    // names for the eight entries.
    namesFile(QByteArray("a/b\n..\n.\n\nfine\n%@ and %lu\nnul") + '\0' + "here\n" + tooLong);
    // The preview shows the names as the file gives them, including those that the apply will pass
    // over.
    EXPECT_EQ(preview(),
        u"1 => a/b\n2 => ..\n3 => .\n4 => \n5 => fine\n6 => %@ and %lu\n7 => nul\0here\n8 => "_s
            + QString::fromLatin1(tooLong) + u"\n"_s);
    const auto outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    // Only the entries 5 and 6 moved. A name that cannot be applied holds up neither the pairs
    // before it nor those after it.
    EXPECT_THAT(onDisk(), ElementsAre("%@ and %lu", "1", "2", "3", "4", "7", "8", "fine"));
    using R = vuvavir::PairOutcome::Result;
    std::vector<R> results;
    for (const auto& o : *outcomes)
        results.push_back(o.result);
    // NotApplied stands apart from Failed, which the tests above get together with an error number
    // such as EEXIST.
    EXPECT_THAT(results,
        ElementsAre(R::NotApplied, R::NotApplied, R::NotApplied, R::NotApplied, R::Moved, R::Moved,
            R::NotApplied, R::NotApplied));
    EXPECT_EQ(outcomes->at(0).reason, u"the new name contains a slash"_s);
}

TEST_F(RenameEngineTest, EntryNamesThatAreNotUtf8)
{
    // Two names that show alike but are different bytes on disk.
    entries({ "a\xFF", "a\xFE", "b" });
    namesFile("first\nsecond\nthird\n");
    const auto text = preview();
    ASSERT_TRUE(text.has_value());
    // Two lines show the same old name, so the text cannot say which entry gets which name; the
    // contents below can.
    EXPECT_EQ(*text, u"a\uFFFD => first\na\uFFFD => second\nb => third\n"_s);
    const auto outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    // All three moved, so the renames worked on the bytes on disk. A path built from the shown
    // text with U+FFFD would match no entry.
    EXPECT_THAT(onDisk(), ElementsAre("first", "second", "third"));
    // The tie-break orders equal-looking names by their bytes: 0xFE before 0xFF.
    EXPECT_EQ(testsupport::readFile(folderPath("first")), QByteArray("content of a\xFE"));
    EXPECT_EQ(testsupport::readFile(folderPath("second")), QByteArray("content of a\xFF"));
}

TEST_F(RenameEngineTest, DestinationThatAppearsAfterThePreview)
{
    entries({ "a", "b" });
    namesFile("x\ny\n");
    EXPECT_EQ(preview(), u"a => x\nb => y\n"_s);
    // Before the apply, another program gives b the name that a is about to take.
    ASSERT_EQ(::rename(folderPath("b").constData(), folderPath("x").constData()), 0);
    // The folder is read again, so the entries are now a and x, and the pairs are a to x and x to
    // y. The first fails because x exists. The second moves the file that began as b, which is why
    // y holds b's content.
    const auto outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    EXPECT_EQ(outcomes->at(0).result, vuvavir::PairOutcome::Result::Failed);
    EXPECT_EQ(outcomes->at(0).error, EEXIST);
    EXPECT_EQ(outcomes->at(1).result, vuvavir::PairOutcome::Result::Moved);
    EXPECT_THAT(onDisk(), ElementsAre("a", "y"));
    EXPECT_EQ(testsupport::readFile(folderPath("a")), QByteArray("content of a"));
    EXPECT_EQ(testsupport::readFile(folderPath("y")), QByteArray("content of b"));
}

TEST_F(RenameEngineTest, CaseOnlyRenames)
{
    entries({ "photo.JPG" });
    namesFile("photo.jpg");
    ASSERT_TRUE(apply().has_value());
    EXPECT_THAT(onDisk(), ElementsAre("photo.jpg"));

    // Two real links that differ only in case: the second cannot take the first's name, and
    // neither is lost along the way.
    namesFile("A\nA");
    ASSERT_EQ(::unlink(folderPath("photo.jpg").constData()), 0);
    entries({ "A" });
    // Both names now lead to one file. POSIX lets a plain rename between two links of the same
    // file succeed without doing anything, so a mover that relied on it would report a move that
    // never happened.
    ASSERT_EQ(::link(folderPath("A").constData(), folderPath("a").constData()), 0);
    const auto outcomes = apply();
    ASSERT_TRUE(outcomes.has_value());
    // The first pair is A to A, which needs no move. The second is a to A and fails, because that
    // name is still in use.
    EXPECT_EQ(outcomes->at(0).result, vuvavir::PairOutcome::Result::Unchanged);
    EXPECT_EQ(outcomes->at(1).result, vuvavir::PairOutcome::Result::Failed);
    EXPECT_THAT(onDisk(), ElementsAre("A", "a"));
}

TEST_F(RenameEngineTest, NameOrderedEntriesAndVisibleEntries)
{
    entries({ "img10", "img9", ".dot" });
    const auto visible = vuvavir::visibleEntries(folder());
    ASSERT_TRUE(visible.has_value());
    EXPECT_EQ(visible->size(), 2);
    // The optional from the listing goes straight into the sort, which passes an absent list on as
    // absent.
    const auto sorted = vuvavir::sortedEntries(visible, 0);
    ASSERT_TRUE(sorted.has_value());
    // The sorted URLs still carry the full path, and 9 comes before 10.
    EXPECT_EQ(sorted->at(0).toLocalFile(), QFile::decodeName(folderPath("img9")));
    EXPECT_EQ(sorted->at(1).toLocalFile(), QFile::decodeName(folderPath("img10")));
    EXPECT_FALSE(vuvavir::visibleEntries(std::nullopt).has_value());
    // A regular file is not a folder, so it has no list of entries, not even an empty one.
    EXPECT_FALSE(vuvavir::visibleEntries(names()).has_value());
}

} // namespace

namespace {

// The ways taken where the file system refuses RENAME_NOREPLACE, or hard links as well, still
// never replace anything, and leave no claim behind when a move fails.
TEST(MoverTest, WithoutTheNoReplaceFlag)
{
    using Way = vuvavir::detail::Mover::Way;
    // The way is given to the mover directly, so both are tried even where the file system would
    // accept the flag.
    for (const Way way : { Way::HardLink, Way::ClaimThenRename }) {
        SCOPED_TRACE(way == Way::HardLink ? "hard link" : "claim, then rename");
        testsupport::TempFolder dir;
        ASSERT_TRUE(dir.touch("file", "file"));
        ASSERT_TRUE(dir.touch("taken", "taken"));
        ASSERT_TRUE(dir.mkdir("folder"));
        ASSERT_TRUE(dir.touch("folder/inside"));
        ASSERT_TRUE(dir.mkdir("other-folder"));
        ASSERT_TRUE(dir.touch("other-folder/theirs", "theirs"));
        ASSERT_EQ(::symlink("file", dir.path("link").constData()), 0);
        // The mover gets names relative to this folder, so the descriptor has to stay open until
        // the last move is done.
        const int fd = ::open(dir.path().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        vuvavir::detail::Mover mover(fd, way);

        // Taken names of different kinds: file onto file, folder onto a folder with content,
        // folder onto file, and link onto folder. All have to end in EEXIST, whatever the kind of
        // the entry being moved.
        EXPECT_EQ(mover.move("file", "taken"), EEXIST);
        EXPECT_EQ(mover.move("folder", "other-folder"), EEXIST);
        EXPECT_EQ(mover.move("folder", "taken"), EEXIST);
        EXPECT_EQ(mover.move("link", "other-folder"), EEXIST);
        // A missing source gives its own error. The listing below has no "x" in it, so a name
        // claimed for the move would have been given back.
        EXPECT_EQ(mover.move("missing", "x"), ENOENT);
        EXPECT_THAT(
            listNames(dir.path()), ElementsAre("file", "folder", "link", "other-folder", "taken"));
        EXPECT_EQ(testsupport::readFile(dir.path("taken")), QByteArray("taken"));
        // Nothing was put inside the folder that already had the name.
        EXPECT_THAT(listNames(dir.path("other-folder")), ElementsAre("theirs"));

        EXPECT_EQ(mover.move("file", "renamed"), 0);
        // Linux does not let link make a second name for a folder, yet a folder has to move under
        // the hard link way too.
        EXPECT_EQ(mover.move("folder", "moved-folder"), 0);
        EXPECT_EQ(mover.move("link", "moved-link"), 0);
        EXPECT_THAT(listNames(dir.path()),
            ElementsAre("moved-folder", "moved-link", "other-folder", "renamed", "taken"));
        EXPECT_EQ(testsupport::readFile(dir.path("renamed")), QByteArray("file"));
        EXPECT_THAT(listNames(dir.path("moved-folder")), ElementsAre("inside"));
        char target[16] = {};
        // The link itself was moved, not what it points to: the target text is unchanged although
        // "file" has a new name by now.
        ASSERT_GT(::readlink(dir.path("moved-link").constData(), target, sizeof target - 1), 0);
        EXPECT_STREQ(target, "file");
        ::close(fd);
    }
}

} // namespace

// An album: the tracks take part, the cover images keep their names and count nowhere; the titles
// get each track's own extension.
TEST_F(RenameEngineTest, OnlyAndKeepExtensionOnAnAlbum)
{
    entries(
        { "01 intro.flac", "02 song.flac", "10 end.flac", "cover.jpg", "folder.jpg", "notes.txt" });
    // A folder counts as an entry, so there are seven in all: six files and this one.
    ASSERT_TRUE(root.mkdir("folder/scans.d"));
    namesFile("Intro\nSong\nThe End\n");

    vuvavir::BatchOptions options;
    // The pattern also narrows what is counted, so three names match three tracks although the
    // folder holds seven entries.
    options.only = { "*.flac" };
    options.keepExtension = true;
    const vuvavir::Preview preview
        = vuvavir::previewOf(folderPath(), root.path("names.txt"), options);
    // The names file says only "Intro"; the ".flac" comes from the old name.
    EXPECT_EQ(preview.text(),
        "01 intro.flac => Intro.flac\n02 song.flac => Song.flac\n10 end.flac => The End.flac\n");
    // Without the pattern the images, the notes and the folder count too.
    EXPECT_EQ(vuvavir::previewOf(folderPath(), root.path("names.txt"), {}).text(),
        "Directory has 7 files but file lists 3 names.");

    const vuvavir::Plan plan = vuvavir::planBatch(folderPath(), root.path("names.txt"), options);
    ASSERT_FALSE(plan.refused()) << int(plan.refusal);
    EXPECT_EQ(plan.entryCount, 3U);
    EXPECT_EQ(plan.renamed, 3U);

    // Takes the same paths and options as the plan did, not the plan itself.
    const vuvavir::BatchReport done
        = vuvavir::applyBatch(folderPath(), root.path("names.txt"), options);
    EXPECT_EQ(done.status, vuvavir::BatchReport::Status::Done);
    // Entries outside the pattern are neither renamed nor reported as a mismatch.
    EXPECT_THAT(onDisk(),
        ElementsAre("Intro.flac", "Song.flac", "The End.flac", "cover.jpg", "folder.jpg",
            "notes.txt", "scans.d"));

    // Several patterns; a folder has no extension, nor has a name without a dot inside it, and
    // an empty new name stays empty (never applied).
    entries({ "README", "a.b.c", "x." });
    namesFile("one\n\nthree\nfour");
    // Each entry need match only one pattern. Four do: README, a.b.c, the folder scans.d and "x.",
    // one for each of the four names.
    options.only = { "scans*", "README", "*.c", "x*" };
    const vuvavir::Plan more = vuvavir::planBatch(folderPath(), root.path("names.txt"), options);
    std::vector<std::string> made;
    for (const vuvavir::PlannedPair& p : more.pairs)
        made.push_back(
            p.oldName.toByteArray().toStdString() + " => " + p.newName.toByteArray().toStdString());
    // An empty name does not turn into ".c", which would be a hidden file instead of a pair that
    // is passed over. The folder gets plain "three", not "three.d", and the lone dot at the end of
    // "x." is not carried over.
    EXPECT_THAT(made, ElementsAre("README => one", "a.b.c => ", "scans.d => three", "x. => four"));
    namesFile("one\ntwo\nthree\nfour");
    const vuvavir::Plan dotted = vuvavir::planBatch(folderPath(), root.path("names.txt"), options);
    ASSERT_EQ(dotted.pairs.size(), 4U);
    // Only the part from the last dot counts as the extension: ".c", not ".b.c".
    EXPECT_EQ(dotted.pairs[1].newName, QByteArrayView("two.c"));
}

// Each order on one folder whose right answer differs between them.
TEST_F(RenameEngineTest, EveryOrderOfABatch)
{
    using vuvavir::Order;
    // Sizes and modification times that disagree with every order by name.
    const std::pair<QByteArray, int> made[]
        = { { "file10", 2 }, { "file2", 5 }, { "File3", 4 }, { "\xC3\xA9lan", 3 }, { "zeta", 1 } };
    for (const auto& [name, size] : made)
        ASSERT_TRUE(testsupport::writeFile(folderPath(name), QByteArray(size, 'x')));
    // Set in a loop of its own after the files are written, since writing a file renews its
    // modification time.
    const std::pair<QByteArray, int> ages[]
        = { { "file2", 1 }, { "zeta", 2 }, { "File3", 3 }, { "\xC3\xA9lan", 4 }, { "file10", 5 } };
    for (const auto& [name, minute] : ages) {
        // The first value is the access time, the second the modification time. Whole minutes
        // between the files keep the order clear on file systems with coarse times.
        const timespec times[2]
            = { { 1700000000 + 60 * minute, 0 }, { 1700000000 + 60 * minute, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, folderPath(name).constData(), times, 0), 0);
    }
    namesFile("1\n2\n3\n4\n5\n");
    // The locale order gets its language from the environment; the batch options hold only the
    // order.
    ASSERT_EQ(::setenv("LC_ALL", "en_US.UTF-8", 1), 0);
    struct Case {
        const char* label;
        Order order;
        bool reverse;
        std::vector<std::string> expected;
    };
    // By size the files run zeta 1, file10 2, élan 3, File3 4 and file2 5 bytes. By locale, case
    // matters less than the number, so File3 falls between file2 and file10, where the numeric
    // order puts it first for its capital. A reversed order is the exact mirror of the plain one.
    const Case cases[] = {
        // Numerically, é is e and a combining accent, so it sorts among the e's.
        { "numeric", Order::Numeric, false, { "File3", "\xC3\xA9lan", "file2", "file10", "zeta" } },
        { "literal", Order::Literal, false, { "File3", "file10", "file2", "zeta", "\xC3\xA9lan" } },
        { "locale", Order::Locale, false, { "\xC3\xA9lan", "file2", "File3", "file10", "zeta" } },
        { "modified", Order::Modified, false,
            { "file2", "zeta", "File3", "\xC3\xA9lan", "file10" } },
        { "size", Order::Size, false, { "zeta", "file10", "\xC3\xA9lan", "File3", "file2" } },
        { "numeric reversed", Order::Numeric, true,
            { "zeta", "file10", "file2", "\xC3\xA9lan", "File3" } },
        { "locale reversed", Order::Locale, true,
            { "zeta", "file10", "File3", "file2", "\xC3\xA9lan" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        vuvavir::BatchOptions options;
        options.order = c.order;
        options.reverse = c.reverse;
        // Only a plan is made, so nothing moves and each case sees the same five names.
        const vuvavir::Plan plan
            = vuvavir::planBatch(folderPath(), root.path("names.txt"), options);
        std::vector<std::string> got;
        for (const vuvavir::PlannedPair& p : plan.pairs)
            got.push_back(p.oldName.toByteArray().toStdString());
        EXPECT_EQ(got, c.expected);
    }
    // --literal is the spelling of the literal order.
    vuvavir::BatchOptions literal;
    // The order field keeps its default here, so it is the flag that decides.
    literal.literal = 1;
    EXPECT_EQ(literal.effectiveOrder(), Order::Literal);
    ::unsetenv("LC_ALL");
}

// The locale order follows the user's language, breaks its ties by bytes, and is total.
TEST(LocaleOrderTest, FollowsTheLanguageAndBreaksTiesByBytes)
{
    const std::vector<QByteArray> words = { "zebra", "\xC3\xA4pple", "apa", "Apa", "a10", "a9" };
    std::vector<vuvavir::detail::NameRef> names;
    for (const QByteArray& w : words)
        names.emplace_back(w);
    const auto ordered = [&](const QByteArray& locale) {
        std::vector<std::string> out;
        // The result is a list of positions in names, which was filled in the same order as words,
        // so an index serves for both.
        for (size_t i : vuvavir::detail::localeOrder(names, locale))
            out.push_back(words[i].toStdString());
        return out;
    };
    // German puts ä beside a, Swedish after z; upper case first among equals; 9 before 10.
    EXPECT_THAT(
        ordered("de_DE.UTF-8"), ElementsAre("a9", "a10", "Apa", "apa", "\xC3\xA4pple", "zebra"));
    EXPECT_THAT(
        ordered("sv_SE.UTF-8"), ElementsAre("a9", "a10", "Apa", "apa", "zebra", "\xC3\xA4pple"));
    // "C" names no language. Here it gives the same order as German, with ä beside a and not after
    // z as its bytes would put it.
    EXPECT_THAT(ordered("C"), ElementsAre("a9", "a10", "Apa", "apa", "\xC3\xA4pple", "zebra"));
}

// A map of old names to new ones: only the entries named take part, in the rows' order.
TEST_F(RenameEngineTest, PairsFile)
{
    entries({ "IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "a, b.txt", ".hidden", "keep.txt" });
    // The first row is a header and becomes no pair. Quotes let a comma stand inside a name on
    // either side.
    ASSERT_TRUE(testsupport::writeFile(root.path("map.csv"),
        "old,new\r\n"
        "IMG_2.jpg,beach.jpg\r\n"
        "\"a, b.txt\",\"notes, old.txt\"\r\n"
        "missing.jpg,x.jpg\r\n"
        "IMG_3.jpg,one.jpg\r\n"
        "IMG_3.jpg,two.jpg\r\n"
        ".hidden,shown\r\n"
        "IMG_1.jpg,keep.txt\r\n"));
    vuvavir::BatchOptions options;
    options.pairs = true;
    const vuvavir::Plan plan = vuvavir::planBatch(folderPath(), root.path("map.csv"), options);
    ASSERT_FALSE(plan.refused()) << int(plan.refusal);
    using R = vuvavir::SkipReason;
    struct Expected {
        const char* oldName;
        const char* newName;
        R skip;
    };
    // A name listed twice is passed over in both rows, since neither can be preferred. For .hidden
    // the entry exists but takes no part, which is a different reason from a name that is not in
    // the folder.
    const Expected expected[] = {
        { "IMG_2.jpg", "beach.jpg", R::None }, { "a, b.txt", "notes, old.txt", R::None },
        { "missing.jpg", "x.jpg", R::NotInFolder }, { "IMG_3.jpg", "one.jpg", R::NamedTwice },
        { "IMG_3.jpg", "two.jpg", R::NamedTwice }, { ".hidden", "shown", R::TakesNoPart },
        { "IMG_1.jpg", "keep.txt", R::TakenOutside }, // an entry that is not named keeps its name
    };
    // Seven rows give seven pairs: those that cannot be carried out stay in the plan with their
    // reason instead of being dropped.
    ASSERT_EQ(plan.pairs.size(), std::size(expected));
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.pairs[i].oldName, QByteArrayView(expected[i].oldName));
        EXPECT_EQ(plan.pairs[i].newName, QByteArrayView(expected[i].newName));
        EXPECT_EQ(plan.pairs[i].skip, expected[i].skip);
        // A reason is present exactly when the pair is skipped.
        EXPECT_EQ(plan.pairs[i].reason.isEmpty(), expected[i].skip == R::None);
    }
    EXPECT_EQ(plan.renamed, 2U);
    EXPECT_EQ(plan.skipped, 5U);

    const vuvavir::BatchReport done
        = vuvavir::applyBatch(folderPath(), root.path("map.csv"), options);
    // The two good rows were carried out; the status says that others were left. Skipped rows do
    // not refuse the batch.
    EXPECT_EQ(done.status, vuvavir::BatchReport::Status::Skipped);
    EXPECT_EQ(done.done, 2U);
    EXPECT_EQ(done.skipped.size(), 5U);
    EXPECT_THAT(onDisk(),
        ElementsAre(
            ".hidden", "IMG_1.jpg", "IMG_3.jpg", "beach.jpg", "keep.txt", "notes, old.txt"));
    // Undo gets only the folder, not the map. It takes back the two moves that were made and ends
    // as Done, although the batch itself ended as Skipped.
    EXPECT_EQ(vuvavir::undoBatch(folderPath()).status, vuvavir::BatchReport::Status::Done);
    EXPECT_THAT(onDisk(),
        ElementsAre(".hidden", "IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "a, b.txt", "keep.txt"));

    // Tab-separated otherwise, without a header; a swap is carried out with reordering.
    ASSERT_TRUE(testsupport::writeFile(
        root.path("map.txt"), "IMG_1.jpg\tIMG_2.jpg\nIMG_2.jpg\tIMG_1.jpg\n"));
    EXPECT_EQ(vuvavir::previewOf(folderPath(), root.path("map.txt"), options).text(),
        "IMG_1.jpg => IMG_2.jpg\nIMG_2.jpg => IMG_1.jpg\n");
    // Without this option each of the two names would be held by the other entry, as in the plain
    // swap test above.
    options.reorder = true;
    EXPECT_EQ(vuvavir::applyBatch(folderPath(), root.path("map.txt"), options).done, 2U);
    // Both names existed before as well, so only the content shows that the swap took place.
    EXPECT_EQ(testsupport::readFile(folderPath("IMG_1.jpg")), QByteArray("content of IMG_2.jpg"));
}

// A refused plan still pairs what it can, and says what is left over on either side.
TEST_F(RenameEngineTest, ACountMismatchPairsAsFarAsTheListsGo)
{
    entries({ "d", "a", "c", "b" });
    struct Case {
        const char* label;
        QByteArray names;
        std::vector<std::string> pairs;
        std::vector<std::string> entriesWithoutName;
        std::vector<std::string> namesWithoutEntry;
    };
    const Case cases[] = {
        { "more entries", "x\ny\n", { "a => x", "b => y" }, { "c", "d" }, {} },
        { "more names", "1\n2\n3\n4\n5\n6\n", { "a => 1", "b => 2", "c => 3", "d => 4" }, {},
            { "5", "6" } },
    };
    const auto strings = [](const std::vector<QByteArrayView>& views) {
        std::vector<std::string> out;
        for (QByteArrayView v : views)
            out.push_back(v.toByteArray().toStdString());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        namesFile(c.names);
        const vuvavir::Plan plan = vuvavir::planBatch(folderPath(), root.path("names.txt"), {});
        EXPECT_EQ(plan.refusal, vuvavir::Plan::Refusal::CountMismatch);
        std::vector<std::string> pairs;
        for (const vuvavir::PlannedPair& p : plan.pairs)
            pairs.push_back(
                (p.oldName.toByteArray() + " => " + p.newName.toByteArray()).toStdString());
        EXPECT_EQ(pairs, c.pairs);
        // The pairs are there to be shown only: a refused plan has no steps to carry out.
        EXPECT_TRUE(plan.steps.empty());
        EXPECT_EQ(strings(plan.entriesWithoutName), c.entriesWithoutName);
        EXPECT_EQ(strings(plan.namesWithoutEntry), c.namesWithoutEntry);

        const vuvavir::BatchReport r
            = vuvavir::applyBatch(folderPath(), root.path("names.txt"), {});
        // The report has the same leftovers as the plan, and the folder is as it was.
        EXPECT_EQ(r.status, vuvavir::BatchReport::Status::Refused);
        EXPECT_EQ(r.entriesWithoutName.size(), c.entriesWithoutName.size());
        EXPECT_EQ(r.namesWithoutEntry.size(), c.namesWithoutEntry.size());
        EXPECT_THAT(onDisk(), ElementsAre("a", "b", "c", "d"));
    }
}

// A refusal is a kind and its facts, for the command line and the window to word.
TEST_F(RenameEngineTest, RefusalsCarryTheirFacts)
{
    entries({ "a" });
    using Refusal = vuvavir::Plan::Refusal;
    using Cause = vuvavir::RefusalFacts::Cause;
    namesFile("x\n\xC3(\n");
    const vuvavir::Plan notUtf8 = vuvavir::planBatch(folderPath(), root.path("names.txt"), {});
    EXPECT_EQ(notUtf8.refusal, Refusal::NamesUnreadable);
    // The refusal says what kind it is, and the cause goes with the facts used for the wording.
    // They need not have the same name: a folder that cannot be read comes with the cause
    // FolderUnopened below.
    EXPECT_EQ(notUtf8.why.cause, Cause::NamesUnreadable);
    EXPECT_EQ(notUtf8.why.namesProblem, vuvavir::NamesFile::Problem::NotUtf8);
    EXPECT_EQ(notUtf8.why.badLine, 2U);
    // The path is the thing that could not be used; the folder is given beside it even when the
    // names file is at fault.
    EXPECT_EQ(notUtf8.why.path, root.path("names.txt"));
    EXPECT_EQ(notUtf8.why.folderPath, folderPath());

    const vuvavir::Plan missingNames = vuvavir::planBatch(folderPath(), root.path("none"), {});
    EXPECT_EQ(missingNames.refusal, Refusal::NamesUnreadable);
    EXPECT_EQ(missingNames.why.namesProblem, vuvavir::NamesFile::Problem::CannotRead);
    EXPECT_EQ(missingNames.why.error, ENOENT);
    EXPECT_EQ(missingNames.why.path, root.path("none"));

    // The names file still holds the bad byte at this point, so both inputs are unusable, and it
    // is the folder that gets reported.
    const vuvavir::Plan missingFolder
        = vuvavir::planBatch(root.path("gone"), root.path("names.txt"), {});
    EXPECT_EQ(missingFolder.refusal, Refusal::FolderUnreadable);
    EXPECT_EQ(missingFolder.why.cause, Cause::FolderUnopened);
    EXPECT_EQ(missingFolder.why.error, ENOENT);
    EXPECT_EQ(missingFolder.why.path, root.path("gone"));

    // A batch's refusal carries its facts as a plan's does, and resume and undo carry theirs.
    namesFile("x\ny\n");
    const vuvavir::BatchReport mismatch
        = vuvavir::applyBatch(folderPath(), root.path("names.txt"), {});
    EXPECT_EQ(mismatch.refusal, Refusal::CountMismatch);
    EXPECT_EQ(mismatch.why.cause, Cause::CountMismatch);
    EXPECT_EQ(mismatch.entryCount, 1U);
    EXPECT_EQ(mismatch.nameCount, 2U);
    // The batch before this was refused and moved nothing, so there is nothing to take back or to
    // resume.
    const vuvavir::BatchReport undo = vuvavir::undoBatch(folderPath());
    EXPECT_EQ(undo.why.cause, Cause::NothingToUndo);
    EXPECT_EQ(undo.why.path, folderPath());
    EXPECT_EQ(vuvavir::resumeBatch(folderPath()).why.cause, Cause::NothingToResume);
}

// One writer for each kind of line, with names as values, never as format: each name as it is,
// or as a way of showing names shows it (here as its text, with U+FFFD for what is not UTF-8).
TEST(PairLinesTest, OneWriterForEachLine)
{
    QByteArray bytes;
    // These would be read as placeholders if a name were ever used as a format string.
    vuvavir::appendPairLine(bytes, "%@", "%lu");
    // Without a way of showing names the bytes go through unchanged, even the 0xE9 that is not
    // UTF-8. The writer adds to the buffer, so both lines end up in it.
    vuvavir::appendPairLine(bytes, "caf\xE9", "caf\xC3\xA9");
    EXPECT_EQ(bytes, "%@ => %lu\ncaf\xE9 => caf\xC3\xA9\n");
    QByteArray text;
    vuvavir::appendPairLine(text, "caf\xE9", "caf\xC3\xA9", vuvavir::appendNameText);
    EXPECT_EQ(text, "caf\xEF\xBF\xBD => caf\xC3\xA9\n");
    QByteArray reasons;
    vuvavir::appendReasonLine(reasons, "a", "b", u"the new name is empty");
    // "%1" is the placeholder of QString::arg, so it would be replaced if the line were put
    // together that way with the name inside the pattern.
    vuvavir::appendReasonLine(reasons, "\xFF", "%1", u"why", vuvavir::appendNameText);
    EXPECT_EQ(reasons, "a => b: the new name is empty\n\xEF\xBF\xBD => %1: why\n");
    EXPECT_EQ(vuvavir::countMismatchText(3, 5), "Directory has 3 files but file lists 5 names.");
}
