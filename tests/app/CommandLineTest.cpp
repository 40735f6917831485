/*
 * Runs the command-line front in the test process and compares its exit status, standard output
 * and standard error, and the names left in the folder, with exact expectations. The fixture makes
 * a temporary folder with three pictures, a test writes a names file beside it, and a helper
 * passes the arguments to runCommandLine and collects an Outcome. One helper captures the output
 * in temporary files and another on pseudo-terminals, because names are shown differently on a
 * terminal. A few tests start the built program in a process of its own, where pipes, peak memory
 * or the environment matter. Steps within a test build on each other: later commands see the
 * renames and the history that earlier ones left.
 */
#include "core/CommandLine.h"
#include "core/NamesFile.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testsupport::listNames;

namespace {

// What one command left behind. The status is empty when runCommandLine returned none, as it does
// for "open", and also when runOnTerminal could not set up its terminals.
struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Reads from the start, because the command's writes left the position at the end. It closes the
// stream too, so a caller can drain a stream just once.
std::string drain(std::FILE* f)
{
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Captures both streams in temporary files, which are not terminals, so names come out with their
// own bytes. The arguments are taken by value because the program name is inserted in front of
// them.
Outcome run(std::vector<std::string> args)
{
    args.insert(args.begin(), "vuvavir");
    std::vector<const char*> argv;
    // The pointers are taken only after the insertion, which may move the strings, and args then
    // stays unchanged until the command returns. No null pointer ends this array; the count passed
    // along bounds it.
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome r;
    r.status = vuvavir::runCommandLine(int(argv.size()), argv.data(), out, err);
    r.out = drain(out);
    r.err = drain(err);
    return r;
}

// A pseudo-terminal in raw mode, so that a line feed arrives as it was written.
class Terminal {
public:
    // Each step that fails returns early and leaves stream_ null, which is the one sign of
    // failure; callers must test stream() before they use the object.
    Terminal()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        const int slave = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios mode {};
        if (slave < 0 || ::tcgetattr(slave, &mode) != 0)
            return;
        ::cfmakeraw(&mode);
        ::tcsetattr(slave, TCSANOW, &mode);
        // From here the stream owns the slave descriptor, so the destructor closes it through
        // fclose and only the master by its number. The master is made non-blocking next, which is
        // what lets received() come to an end.
        stream_ = ::fdopen(slave, "w");
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal()
    {
        if (stream_)
            std::fclose(stream_);
        if (master_ >= 0)
            ::close(master_);
    }
    std::FILE* stream() const { return stream_; }
    // What the terminal received.
    std::string received()
    {
        // Text still in the stdio buffer has not reached the terminal, so it is flushed first. The
        // slave is still open, so there is no end of file to wait for: once the terminal is empty
        // the non-blocking read returns -1 and the loop stops.
        std::fflush(stream_);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        return text;
    }

private:
    int master_ = -1;
    std::FILE* stream_ = nullptr;
};

// Like run(), but standard output and standard error are each a terminal of their own. Nothing
// reads the masters until the command has returned, so its output must fit in the kernel's
// terminal buffer, or the write would block; keep the cases short.
Outcome runOnTerminal(std::vector<std::string> args)
{
    args.insert(args.begin(), "vuvavir");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    Terminal out, err;
    Outcome r;
    // The status stays empty here, so a test that compares it with a number fails instead of
    // passing on empty output.
    if (!out.stream() || !err.stream())
        return r;
    r.status = vuvavir::runCommandLine(int(argv.size()), argv.data(), out.stream(), err.stream());
    r.out = out.received();
    r.err = err.received();
    return r;
}

// The bytes that bash makes of a word.
std::string bashWord(const std::string& word)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // The word goes into the script unquoted on purpose, so that bash itself undoes the $'...'
    // quoting. It must therefore be one complete shell word. The format %s adds no line feed, so
    // what comes back is just the bytes of the word.
    const std::string script = "printf %s " + word;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::execlp("bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    // The read returns 0 only when no process holds the write end. That is why the parent has
    // closed its own copy before this loop; with it open, the loop would wait forever after bash
    // had ended.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

// The three names tell the two sort orders apart: by number they run 1, 2, 10, and literally 1,
// 10, 2. The names file lies beside the folder and not in it, so it is never one of the entries to
// rename.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.mkdir("folder"));
        // Created in an order that matches neither sort order, so a listing in order of creation
        // would not pass by accident.
        for (const char* n : { "IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg" })
            ASSERT_TRUE(root.touch(QByteArray("folder/") + n));
    }
    // Tests call this again to replace the list. A failed assertion in here ends only this helper,
    // not the test that called it, though the test is still marked as failed.
    void names(const QByteArray& bytes) { ASSERT_TRUE(root.touch("names.txt", bytes)); }
    std::string folder() const { return root.path("folder").toStdString(); }
    std::string namesPath() const { return root.path("names.txt").toStdString(); }

    testsupport::TempFolder root;
};

TEST_F(CommandLineTest, PreviewPrintsTheEngineText)
{
    names("one\ntwo\nthree\n");
    Outcome r = run({ "preview", folder(), namesPath() });
    EXPECT_EQ(r.status, 0);
    // The first name goes to the first entry in numeric order, so IMG_2.jpg gets "two" although
    // "IMG_10.jpg" is the smaller string.
    EXPECT_EQ(r.out, "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\n");
    EXPECT_EQ(r.err, "");

    // The literal order compares byte by byte: "." is smaller than "0", so IMG_1.jpg stays first,
    // and "1" is smaller than "2", so IMG_10.jpg comes before IMG_2.jpg and takes "two".
    r = run({ "preview", "--literal", folder(), namesPath() });
    EXPECT_EQ(r.out, "IMG_1.jpg => one\nIMG_10.jpg => two\nIMG_2.jpg => three\n");
}

// The list is a names file to start from: applied as it is, it moves nothing, in either order.
TEST_F(CommandLineTest, ListRoundTrip)
{
    ASSERT_TRUE(root.touch("folder/.hidden"));
    ASSERT_TRUE(root.mkdir("folder/sub dir"));
    ASSERT_TRUE(root.touch("folder/caf\xC3\xA9 \x1B[31m red"));
    // Both rounds use the same folder, which works only because the first apply leaves it as it
    // was. The order has to be the same for list and apply, so --literal is added to both commands
    // or to neither.
    for (const bool literal : { false, true }) {
        SCOPED_TRACE(literal ? "literal" : "numeric");
        std::vector<std::string> args { "list", folder() };
        if (literal)
            args.push_back("--literal");
        Outcome r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // The hidden entry is left out while the subfolder is listed like a file. The escape byte
        // in the name comes through raw because the output goes to a file and not to a terminal.
        EXPECT_EQ(r.out,
            literal ? "IMG_1.jpg\nIMG_10.jpg\nIMG_2.jpg\ncaf\xC3\xA9 \x1B[31m red\nsub dir\n"
                    : "IMG_1.jpg\nIMG_2.jpg\nIMG_10.jpg\ncaf\xC3\xA9 \x1B[31m red\nsub dir\n");
        // The listing becomes the names file byte for byte, so each entry is paired with its own
        // name. Apply then exits 0 with no message: a pair that changes nothing is not reported as
        // skipped.
        names(QByteArray::fromStdString(r.out));
        args = { "apply", folder(), namesPath() };
        if (literal)
            args.push_back("--literal");
        r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_THAT(listNames(root.path("folder")),
            ElementsAre(".hidden", "IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg",
                "caf\xC3\xA9 \x1B[31m red", "sub dir"));
    }
    ASSERT_TRUE(root.mkdir("empty"));
    EXPECT_EQ(run({ "list", root.path("empty").toStdString() }).out, "");
    // The entries that --only chooses, as the batch takes them, and what a mismatch leaves out.
    EXPECT_EQ(run({ "list", folder(), "--only", "IMG_1*", "--only=s*" }).out,
        "IMG_1.jpg\nIMG_10.jpg\nsub dir\n");
    names("a\nb");
    // Of the five visible entries the pattern keeps three, against two names. The number in the
    // message counts within the chosen entries in numeric order, so entry 3 is IMG_10.jpg.
    EXPECT_THAT(run({ "check", folder(), namesPath(), "--only", "*.jpg" }).err,
        testing::EndsWith("1 entry has no name:\n  entry 3: IMG_10.jpg\n"));

    const Outcome r = run({ "list", root.path("nope").toStdString() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot open the folder"));
    // A second path or an option that list does not take is a usage error, status 2, unlike the
    // missing folder above, which is a failed run with status 1.
    EXPECT_EQ(run({ "list", folder(), namesPath() }).status, 2);
    EXPECT_EQ(run({ "list", folder(), "--reorder" }).status, 2);
}

// The real program: a list piped into apply through standard input moves nothing.
TEST_F(CommandLineTest, ListPipedIntoApply)
{
    const std::string program = VUVAVIR_EXECUTABLE;
    // A pipeline's status is that of its last command, so it is apply's exit that is checked
    // below. The redirection also belongs to apply alone and brings its messages into the output
    // read here. The single quotes let the paths hold spaces, but not a single quote.
    const std::string command = "'" + program + "' list '" + folder() + "' | '" + program
        + "' apply '" + folder() + "' - 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    // Called only after the output was read to its end; closing the pipe earlier could cut off a
    // program that was still writing.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
}

// A name that a names file would not give back unchanged is refused, named on one line, and
// nothing is listed: a list without it would pair every later entry with the wrong name.
TEST_F(CommandLineTest, ListRefusesNamesThatCannotStandOnALine)
{
    struct Case {
        const char* label;
        QByteArray name;
        const char* message;
    };
    // In the line separator case the final b is a literal of its own, because a hexadecimal escape
    // takes all hex digits that follow and would swallow it.
    const Case cases[] = {
        { "line feed", "two\nlines", "vuvavir: the name $'two\\nlines' holds a line break\n" },
        { "carriage return", "a\rb", "vuvavir: the name $'a\\rb' holds a line break\n" },
        { "line separator",
            "a\xE2\x80\xA8"
            "b",
            "vuvavir: the name $'a\\xE2\\x80\\xA8b' holds a line break\n" },
        { "not UTF-8", "caf\xE9", "vuvavir: the name $'caf\\xE9' is not UTF-8" },
        { "leading space, first", "  A", "vuvavir: the name $'  A' begins with" },
        { "trailing space, last", "zz ", "vuvavir: the name $'zz ' ends with white space" },
    };
    // The file is removed at the end of each round, so that the folder holds one bad name at a
    // time. The white-space cases need their place at the ends of the list: "  A" sorts before
    // IMG_1.jpg and "zz " after IMG_10.jpg.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray path = root.path("folder/" + c.name);
        ASSERT_TRUE(root.touch("folder/" + c.name));
        const Outcome r = run({ "list", folder() });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, StartsWith(c.message));
        EXPECT_THAT(r.err, HasSubstr("nothing was listed"));
        // Two line feeds in all show that the name was escaped; printed raw, "two\nlines" would
        // add a third.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2);
        ASSERT_EQ(::unlink(path.constData()), 0);
    }
    // Inside the list, white space at the end of a name stays.
    ASSERT_TRUE(root.touch("folder/IMG_1.jpg "));
    EXPECT_EQ(run({ "list", folder() }).out, "IMG_1.jpg\nIMG_1.jpg \nIMG_2.jpg\nIMG_10.jpg\n");
}

// A preview that cannot pair exits 1 and says why on standard error; the count-mismatch message
// stays on standard output, as the window shows it.
TEST_F(CommandLineTest, PreviewThatCannotPairExitsOne)
{
    struct Case {
        const char* label;
        std::string folder;
        QByteArray names; // absent: no names file
        bool namesExist;
        const char* out;
        const char* err;
    };
    const std::string nope = root.path("nope").toStdString();
    // A list that cannot be read, or is not UTF-8, counts as zero names, even when some of its
    // lines are good. With both inputs missing the counts agree, 0 and 0, so there is no mismatch
    // text, and only the message on standard error and the status show the failure.
    const Case cases[] = {
        { "folder missing", nope, "a", true, "Directory has 0 files but file lists 1 names.\n",
            "cannot open the folder" },
        { "names missing", folder(), "", false, "Directory has 3 files but file lists 0 names.\n",
            "cannot read the names file" },
        { "names not UTF-8", folder(), "a\n\xFF\nc", true,
            "Directory has 3 files but file lists 0 names.\n", "is not UTF-8" },
        { "both missing", nope, "", false, "", "cannot open the folder" },
        { "counts differ", folder(), "only\none", true,
            "Directory has 3 files but file lists 2 names.\n", "1 entry has no name:\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ::unlink(root.path("names.txt").constData());
        // The names file was removed just before, so a case without one does not see the list of
        // the case before it. Nothing exists to remove in the first round, so the result of unlink
        // is not checked.
        if (c.namesExist)
            names(c.names);
        const Outcome r = run({ "preview", c.folder, namesPath() });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_THAT(r.err, HasSubstr(c.err));
    }
}

// After a count mismatch check, apply and preview name the two inputs with their counts and list
// the last few entries without a name, or names without an entry, as a names file numbers them.
TEST_F(CommandLineTest, ACountMismatchListsWhatIsLeftOut)
{
    // The part of the message that is the same whichever side is longer. The count, the choice of
    // singular or plural and the entries or names left over follow it.
    const std::string head = "vuvavir: the folder " + folder()
        + " has 3 entries and the names file " + namesPath() + " lists ";
    names("one");
    for (const char* command : { "preview", "check", "apply" }) {
        SCOPED_TRACE(command);
        const Outcome r = run({ command, folder(), namesPath() });
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err,
            testing::EndsWith(head
                + "1 name; 2 entries have no name:\n"
                  "  entry 2: IMG_2.jpg\n"
                  "  entry 3: IMG_10.jpg\n"));
    }
    // The numbers stay the same but the names swap, because the entries are numbered in the order
    // the command was asked to use.
    EXPECT_THAT(run({ "check", "--literal", folder(), namesPath() }).err,
        HasSubstr("  entry 2: IMG_10.jpg\n  entry 3: IMG_2.jpg\n"));

    // Only the last five of more, after blank and spaced names that count as names.
    names("\n\na\n\n b\nc\nd\ne\nf\ng\nh\n");
    // The two blank lines at the start are dropped, and the line feed at the end adds no name.
    // What remains is a, an empty name, " b", c, d, e, f, g and h: nine names. Three of them have
    // entries, so six are left over, and the last five are numbers 5 to 9, from d to h.
    const Outcome r = run({ "apply", folder(), namesPath() });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
        "vuvavir: Directory has 3 files but file lists 9 names. Nothing was renamed.\n" + head
            + "9 names; 6 names have no entry, the last 5:\n"
              "  name 5: d\n"
              "  name 6: e\n"
              "  name 7: f\n"
              "  name 8: g\n"
              "  name 9: h\n");
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
}

// A pair that cannot be carried out does not stop the others: IMG_1.jpg becomes "first" while the
// other two are skipped, and status 3 tells this apart from a full success.
TEST_F(CommandLineTest, ApplyRenamesAndReportsSkippedPairs)
{
    // Being hidden, this file is not an entry of the batch, so the counts still agree at three,
    // yet it occupies the name that IMG_2.jpg should get.
    ASSERT_TRUE(root.touch("folder/.taken"));
    names("first\n.taken\na/b\n");
    const Outcome r = run({ "apply", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
    // Apply reports its skipped pairs on standard error, while check prints the same kind of line
    // on standard output as its result.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
        "IMG_2.jpg => .taken: the new name is taken by an entry outside the batch\n"
        "IMG_10.jpg => a/b: the new name contains a slash\n");
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre(".taken", "IMG_10.jpg", "IMG_2.jpg", "first"));
}

TEST_F(CommandLineTest, ApplyRefusesAndMovesNothing)
{
    struct Case {
        const char* label;
        QByteArray names;
        bool namesExist;
        const char* message;
    };
    const Case cases[] = {
        { "counts differ", "a\nb", true,
            "vuvavir: Directory has 3 files but file lists 2 names. Nothing was renamed.\n" },
        { "not UTF-8", "a\nb\n\xFF", true, "is not UTF-8 text (line 3); nothing was renamed\n" },
        { "names missing", "", false, "No such file or directory; nothing was renamed\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The last case deletes the list that the rounds before it left in place.
        if (c.namesExist)
            names(c.names);
        else
            ::unlink(root.path("names.txt").constData());
        const Outcome r = run({ "apply", folder(), namesPath() });
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        // A mismatch takes three lines: the refusal, the line with both inputs and their counts,
        // and "entry 3: IMG_10.jpg", the one entry without a name. The other refusals are a single
        // line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'),
            c.namesExist && c.names == "a\nb" ? 3 : 1);
        EXPECT_THAT(
            listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
    }
    // Both inputs unreadable would agree on zero entries; the front still refuses.
    const Outcome r
        = run({ "apply", root.path("nope").toStdString(), root.path("nope2").toStdString() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot open the folder"));
}

// An empty status means that the command line asks for the window and there is no exit code to
// return yet. This needs no fixture, since the paths given here are never opened for renaming.
TEST(CommandLineUsageTest, UsageHelpAndVersion)
{
    EXPECT_FALSE(run({}).status.has_value());
    EXPECT_FALSE(run({ "open", "/data/photos" }).status.has_value());
    EXPECT_EQ(run({ "open", "a", "b", "c" }).status, 2);
    vuvavir::WindowRequest request;
    const char* const open[] = { "vuvavir", "open", "/x/photos", "names.txt" };
    // The request receives the paths for the window. The folder was absolute and comes back
    // unchanged; the relative names path must come back absolute, so only its beginning and its
    // end are checked, as the middle depends on the working directory.
    EXPECT_FALSE(vuvavir::runCommandLine(4, open, stdout, stderr, &request).has_value());
    EXPECT_EQ(request.folder, QByteArray("/x/photos"));
    ASSERT_TRUE(request.names.has_value());
    EXPECT_TRUE(request.names->endsWith("/names.txt") && request.names->startsWith('/'));

    Outcome r = run({ "--help" });
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("Usage: vuvavir list FOLDER"));

    r = run({ "--version" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("vuvavir ") + VUVAVIR_VERSION + "\n");

    // In turn: no paths, one path too few, one too many, an unknown command, an unknown option,
    // and an option without a command.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>> {
             { "preview" }, { "preview", "a" }, { "apply", "a", "b", "c" }, { "rename", "a", "b" },
             { "preview", "a", "b", "--literally" }, { "--literal" } }) {
        r = run(bad);
        EXPECT_EQ(r.status, 2) << bad.front();
        // MatchesRegex has to match the whole text, so this allows exactly one line of message and
        // one line with the hint.
        EXPECT_THAT(r.err, testing::MatchesRegex("vuvavir: [^\n]*\nTry 'vuvavir --help'.\n"));
        EXPECT_EQ(r.out, "");
    }
}

// Exit statuses: 0 all done, 3 some skipped, 1 refused or nothing to do, 2 usage.
TEST_F(CommandLineTest, CheckApplyResumeAndUndoSayWhatHappenedInTheirStatus)
{
    ASSERT_TRUE(root.touch("folder/.x"));
    names("one\n.x\nthree\n");
    Outcome r = run({ "check", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out,
        "IMG_2.jpg => .x: the new name is taken by an entry outside the batch\n"
        "2 of 3 entries would be renamed; 1 would be skipped.\n");
    EXPECT_EQ(r.err, "");

    // A swap: IMG_1.jpg and IMG_2.jpg trade names and IMG_10.jpg becomes "three". Taken in order,
    // the first pair finds its new name still held, so check reports a skip until --reorder is
    // given. Both checks move nothing, so the apply below still starts from the original names.
    names("IMG_2.jpg\nIMG_1.jpg\nthree\n");
    r = run({ "check", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
    r = run({ "check", "--reorder", folder(), namesPath() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3 of 3 entries would be renamed; 0 would be skipped.\n");
    r = run({ "apply", folder(), namesPath(), "--reorder" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre(".x", "IMG_1.jpg", "IMG_2.jpg", "three"));
    EXPECT_EQ(testsupport::readFile(root.path("folder/IMG_2.jpg")), QByteArray(""));

    r = run({ "undo", folder() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3 entries have their old names again.\n");
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre(".x", "IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
    // The only batch is already undone, so a second undo finds nothing to do and exits 1 with one
    // line, rather than doing the renames again.
    r = run({ "undo", folder() });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    r = run({ "resume", folder() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("nothing to resume"));

    names("a\n.x\nc\n");
    r = run({ "apply", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "IMG_2.jpg => .x: the new name is taken by an entry outside the batch\n");
    // The skipped pair was never moved, so it is not counted as put back.
    EXPECT_EQ(run({ "undo", folder() }).out, "2 entries have their old names again.\n");

    // A folder never used has nothing to resume or undo; options belong to their commands.
    EXPECT_EQ(run({ "undo", root.path().toStdString() }).status, 1);
    // These options are known to the program, but not to these commands, and that is a usage error
    // rather than an option quietly ignored.
    EXPECT_EQ(run({ "resume", folder(), "--literal" }).status, 2);
    EXPECT_EQ(run({ "preview", folder(), namesPath(), "--reorder" }).status, 2);
    EXPECT_EQ(run({ "undo" }).status, 2);
}

// One line per kept batch, newest first: when, how many entries it moved, its state.
TEST_F(CommandLineTest, HistoryListsTheKeptBatches)
{
    EXPECT_EQ(run({ "history", folder() }).out, "");
    names("one\ntwo\nthree\n");
    ASSERT_EQ(run({ "apply", folder(), namesPath() }).status, 0);
    // The second list applies to the names the first batch gave. The undo that follows takes back
    // only this newer batch, which is why the history shows "undone" above "finished".
    names("four\nfive\nsix\n");
    ASSERT_EQ(run({ "apply", folder(), namesPath() }).status, 0);
    ASSERT_EQ(run({ "undo", folder() }).status, 0);
    const Outcome r = run({ "history", folder() });
    EXPECT_EQ(r.status, 0);
    // Only the shape of date and time is checked, ten and eight characters, since the values
    // depend on the clock.
    EXPECT_THAT(r.out,
        ::testing::MatchesRegex("[-0-9]{10} [:0-9]{8}  3 entries moved  undone\n"
                                "[-0-9]{10} [:0-9]{8}  3 entries moved  finished\n"));
    // A folder that does not exist is a failure, status 1, unlike the existing folder without
    // batches above, which gives an empty list.
    EXPECT_EQ(run({ "history", root.path("missing").toStdString() }).status, 1);
    EXPECT_EQ(run({ "history" }).status, 2);
}

// "./d", "d/." and "." name the folder itself, not a hidden entry.
TEST_F(CommandLineTest, FolderPathsWithDotComponents)
{
    names("one\ntwo\nthree\n");
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the test ends; tests that run later in the same process would otherwise start in a folder
    // that is gone.
    std::vector<char> cwd(4096);
    ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
    ASSERT_EQ(::chdir(root.path().constData()), 0);
    const std::string expected = "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\n";
    EXPECT_EQ(run({ "preview", "./folder", "names.txt" }).out, expected);
    EXPECT_EQ(run({ "preview", "folder/.", "./names.txt" }).out, expected);
    EXPECT_EQ(run({ "preview", "folder/../folder/", "names.txt" }).out, expected);
    // From inside the folder, "." has no folder name in its text at all. The apply below checks
    // that renaming works from there as well as the preview.
    ASSERT_EQ(::chdir("folder"), 0);
    EXPECT_EQ(run({ "preview", ".", "../names.txt" }).out, expected);
    EXPECT_EQ(run({ "apply", ".", "../names.txt" }).status, 0);
    ASSERT_EQ(::chdir(cwd.data()), 0);
    EXPECT_THAT(listNames(root.path("folder")), ElementsAre("one", "three", "two"));
}

// A folder path with a link before ".." names the folder the system finds there, not the one that
// cleaning the path by its text would give, and the folder is renamed, resumed and undone there.
TEST_F(CommandLineTest, AFolderPathThroughALinkIsTheFolderTheSystemFinds)
{
    // The link leads into the folder, so "link/.." is the folder; cleaned by its text, it would be
    // the root, which holds names.txt, folder and link.
    names("one\ntwo\nthree\ninner\n");
    // The link's target is itself an entry of the folder, hence the fourth name. That name is
    // "inner" again because the target has to keep its name: renamed, it would leave the link
    // dangling, and the undo below could not use the same path.
    ASSERT_TRUE(root.mkdir("folder/inner"));
    ASSERT_EQ(::symlink(root.path("folder/inner").constData(), root.path("link").constData()), 0);
    const std::string path = root.path("link/..").toStdString();
    EXPECT_EQ(run({ "preview", path, namesPath() }).out,
        "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\ninner => inner\n");
    EXPECT_EQ(run({ "apply", path, namesPath() }).status, 0);
    EXPECT_THAT(listNames(root.path("folder")), ElementsAre("inner", "one", "three", "two"));
    EXPECT_EQ(run({ "undo", path }).status, 0);
    EXPECT_THAT(listNames(root.path("folder")),
        ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg", "inner"));
}

// The names file is the one the system finds: "link/../names.txt" goes up from where the link
// leads, not from the link's own folder.
TEST_F(CommandLineTest, ANamesPathThroughALinkIsResolvedByTheSystem)
{
    // A decoy: cleaned by its text, "link/../names.txt" would be this file, and the preview would
    // show "wrong" instead of the names from the other folder.
    names("wrong\nwrong\nwrong\n");
    ASSERT_TRUE(root.mkdir("elsewhere"));
    ASSERT_TRUE(root.mkdir("elsewhere/inner"));
    ASSERT_TRUE(root.touch("elsewhere/names.txt", "one\ntwo\nthree\n"));
    ASSERT_EQ(
        ::symlink(root.path("elsewhere/inner").constData(), root.path("link").constData()), 0);
    const std::string expected = "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\n";
    EXPECT_EQ(
        run({ "preview", folder(), root.path("link/../names.txt").toStdString() }).out, expected);
    EXPECT_EQ(run({ "apply", folder(), root.path("link/../names.txt").toStdString() }).status, 0);
    EXPECT_THAT(listNames(root.path("folder")), ElementsAre("one", "three", "two"));
}

// On a terminal a name that holds a control character or bytes that are not UTF-8 is shown in the
// quoting of the shell, which gives its bytes back; sent anywhere else, it keeps its bytes.
TEST_F(CommandLineTest, NamesOnATerminalAreQuoted)
{
    const std::vector<std::string> odd = { "a\nb", "\x1B]0;title\x07", "tab\there", "caf\xE9",
        "$'x'", "next\xC2\x85line", "line\xE2\x80\xA8sep", "del\x7F", "it's \\ fine" };
    ASSERT_TRUE(root.mkdir("odd"));
    QByteArray newNames;
    // The new names n0 to n8 are plain and distinct, so just the old names are put to the test,
    // and the counts agree whichever way the odd names sort.
    for (size_t i = 0; i < odd.size(); ++i) {
        ASSERT_TRUE(root.touch("odd/" + QByteArray::fromStdString(odd[i])));
        newNames += "n" + QByteArray::number(qulonglong(i)) + '\n';
    }
    names(newNames);
    const std::string path = root.path("odd").toStdString();
    const Outcome r = runOnTerminal({ "preview", path, namesPath() });
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> shown;
    // Splitting at line feeds works only because the line feed in "a\nb" is quoted; printed raw,
    // it would give an extra line and the comparison below would fail. The old name is what stands
    // before " => ".
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = r.out.substr(at, end - at);
        const std::string name = line.substr(0, line.find(" => "));
        // Quoted names go through a real bash, so the test checks that the shell gives the
        // original bytes back, not merely that the text looks quoted.
        shown.push_back(name.starts_with("$'") ? bashWord(name) : name);
        if (name != "it's \\ fine") {
            EXPECT_TRUE(name.starts_with("$'")) << name;
        }
        EXPECT_EQ(name.find_first_of("\x07\x1B\t\x7F"), std::string::npos) << name;
    }
    // Compared without regard to order, since the sort order of such names is not the point here.
    EXPECT_THAT(shown, testing::UnorderedElementsAreArray(odd));
    EXPECT_THAT(r.out, HasSubstr("$'a\\nb' => "));
    EXPECT_THAT(r.out, HasSubstr("$'\\e]0;title\\a' => "));
    EXPECT_THAT(r.out, HasSubstr("$'caf\\xE9' => "));

    // To a file the bytes stay.
    const Outcome piped = run({ "preview", path, namesPath() });
    // The line feed at the start of the pattern ties the name to the beginning of a line.
    EXPECT_THAT(piped.out, HasSubstr("\na\nb => "));
    EXPECT_THAT(piped.out, HasSubstr("\x1B]0;title\x07 => "));
    EXPECT_THAT(piped.out, HasSubstr("\ncaf\xE9 => "));

    // Skipped pairs, check's lines, the list and messages are shown the same way.
    names("x\ny\nz\n\x1B[2Jw");
    const Outcome checked = runOnTerminal({ "check", folder(), namesPath() });
    EXPECT_EQ(checked.status, 1);
    EXPECT_THAT(checked.err, testing::EndsWith("1 name has no entry:\n  name 4: $'\\e[2Jw'\n"));
    // The third name holds both an escape sequence and a slash, so its pair is skipped and has to
    // be reported with the name quoted. The first two pairs do go through, which is why the
    // listing below shows x and y beside IMG_10.jpg.
    names("x\ny\nz/\x1B[2J");
    const Outcome applied = runOnTerminal({ "apply", folder(), namesPath() });
    EXPECT_EQ(applied.status, 3);
    EXPECT_EQ(applied.err, "IMG_10.jpg => $'z/\\e[2J': the new name contains a slash\n");
    ASSERT_TRUE(root.touch("folder/\x1B[1mbold"));
    EXPECT_EQ(runOnTerminal({ "list", folder() }).out, "$'\\e[1mbold'\nIMG_10.jpg\nx\ny\n");
    const Outcome missing = runOnTerminal({ "list", root.path("no\nsuch").toStdString() });
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("no\\nsuch"));
    // The folder's path holds a line feed, so a single line shows that paths in messages are
    // quoted as well as names.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

// apply -n is check; the reason for a pair whose new name a later pair holds says that
// --reorder carries it out.
TEST_F(CommandLineTest, DryRunAndTheReorderHint)
{
    names("IMG_2.jpg\nIMG_1.jpg\nthree\n");
    // The first pair of the swap wants IMG_2.jpg, which the second pair has not yet given up.
    // Without --reorder this is the reason to expect, both in a dry run and in a real one.
    const std::string held = "IMG_1.jpg => IMG_2.jpg: the new name is held by an entry that this "
                             "batch renames later (a chain or a swap); --reorder carries it out\n";
    for (const char* spelling : { "-n", "--dry-run" }) {
        SCOPED_TRACE(spelling);
        const Outcome r = run({ "apply", spelling, folder(), namesPath() });
        EXPECT_EQ(r.status, 3);
        // Comparing with check's own output keeps the two commands in step without repeating the
        // text. It is a fair comparison because neither of them moves anything.
        EXPECT_EQ(r.out, run({ "check", folder(), namesPath() }).out);
        EXPECT_THAT(r.out, StartsWith(held));
        EXPECT_EQ(r.err, "");
    }
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
    EXPECT_EQ(run({ "apply", "-n", "--reorder", folder(), namesPath() }).status, 0);
    // The option belongs to apply; on preview, which moves nothing in any case, and on undo it is
    // a usage error.
    EXPECT_EQ(run({ "preview", "-n", folder(), namesPath() }).status, 2);
    EXPECT_EQ(run({ "undo", "--dry-run", folder() }).status, 2);

    const Outcome r = run({ "apply", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
    EXPECT_THAT(r.err, StartsWith(held));
    EXPECT_THAT(r.err, testing::Not(HasSubstr("keeps its name; --reorder")));
}

// A names file that is a FIFO is read once, so the counts are right and nothing waits forever.
TEST_F(CommandLineTest, NamesFromAFifo)
{
    const QByteArray fifo = root.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The writer needs a thread of its own, because opening a FIFO blocks until the other end is
    // opened too; in a single thread the test would wait for itself. The text is captured as a
    // pointer, so pass string literals.
    auto feed = [&fifo](const char* text) {
        return std::thread([&fifo, text] {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                (void)!::write(fd, text, std::strlen(text));
                ::close(fd);
            }
        });
    };
    std::thread writer = feed("x\ny\n");
    Outcome r = run({ "preview", folder(), fifo.toStdString() });
    // Join before the variable is used for the next writer: assigning to a thread that is still
    // joinable ends the process.
    writer.join();
    EXPECT_EQ(r.out, "Directory has 3 files but file lists 2 names.\n");
    writer = feed("x\ny\n");
    r = run({ "apply", folder(), fifo.toStdString() });
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("Directory has 3 files but file lists 2 names."));
    // Names read once are still listed after a mismatch.
    writer = feed("x\ny\nz\nw\n");
    r = run({ "apply", folder(), fifo.toStdString() });
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, testing::EndsWith("1 name has no entry:\n  name 4: w\n"));
    // All runs before this one were refused or only previews, so the folder still has its three
    // original entries. The list has no line feed at its end and still counts as three names.
    writer = feed("x\ny\nz");
    r = run({ "apply", folder(), fifo.toStdString() });
    writer.join();
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(listNames(root.path("folder")), ElementsAre("x", "y", "z"));
}

// The real program: /dev/zero as the names file is refused in bounded memory, and output that
// cannot be written is a failure.
TEST_F(CommandLineTest, DevZeroAndDevFull)
{
    names("one\ntwo\nthree\n");
    // Starts the built program with its standard output on the given path and its messages
    // discarded, and returns the exit status with the peak memory. A process of its own is needed
    // because that peak covers the life of a whole process; measured here, it would include the
    // tests.
    auto spawn = [](std::vector<std::string> args, const char* out) {
        args.insert(args.begin(), VUVAVIR_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(out, O_WRONLY | O_CLOEXEC);
            // The copy made by dup2 does not carry the close-on-exec flag, so descriptor 1 stays
            // open in the program while the original is closed.
            if (fd >= 0)
                ::dup2(fd, 1);
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage {};
        ::wait4(child, &status, 0, &usage);
        // A program killed by a signal gives -1, which no expectation below accepts. Linux reports
        // the peak in KiB.
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
    };
    // /dev/zero never reaches an end, so a command that read the whole list before looking at its
    // size would keep growing.
    for (const char* command : { "preview", "check", "apply" }) {
        SCOPED_TRACE(command);
        const auto [status, peakKiB] = spawn({ command, folder(), "/dev/zero" }, "/dev/null");
        EXPECT_EQ(status, 1);
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own bookkeeping grows with the memory in use
        // The shift turns the size limit from bytes into KiB, to match the measured peak. Three
        // times the limit leaves room for the program itself and its working copies.
        EXPECT_LT(peakKiB, 3 * (vuvavir::NamesFile::maximumSize >> 10));
#else
        (void)peakKiB;
#endif
    }
    // On /dev/full every write fails for lack of space. Small output may sit in a buffer until the
    // end, so the program has to notice a failed flush as well as a failed write.
    EXPECT_EQ(spawn({ "preview", folder(), namesPath() }, "/dev/full").first, 1);
    EXPECT_EQ(spawn({ "check", folder(), namesPath() }, "/dev/full").first, 1);
    EXPECT_EQ(spawn({ "--help" }, "/dev/full").first, 1);
    // The same preview with a working output exits 0, so the failure above comes from the output
    // and not from the inputs.
    EXPECT_EQ(spawn({ "preview", folder(), namesPath() }, "/dev/null").first, 0);
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
}

// Apply has to finish without a connection to a display, as it must in a remote shell or a
// scheduled job.
TEST_F(CommandLineTest, TheProgramRunsWithoutADisplay)
{
    // A folder whose own name is not UTF-8, named by bytes on the command line.
    const QByteArray odd = root.path("f\xE9");
    ASSERT_EQ(::rename(root.path("folder").constData(), odd.constData()), 0);
    names("a\nb\nc");
    // Kept in a variable because argv holds only a pointer to its bytes, which must stay valid
    // until the child calls execv.
    const QByteArray namesFile = root.path("names.txt");
    const char* const argv[]
        = { VUVAVIR_EXECUTABLE, "apply", odd.constData(), namesFile.constData(), nullptr };
    // The variables are removed in the child alone, so the environment of the test process stays
    // as it was for other tests. If the program cannot be started, the child exits with 127 and
    // the status check below fails.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("QT_QPA_PLATFORM");
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(listNames(odd), ElementsAre("a", "b", "c"));
}

} // namespace
