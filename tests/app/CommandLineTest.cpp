#include "core/CommandLine.h"
#include "core/NamesFile.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

struct Outcome {
    std::optional<int> status;
    std::string out;
    std::string err;
};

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

Outcome run(std::vector<std::string> args)
{
    args.insert(args.begin(), "vuvavir");
    std::vector<const char*> argv;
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

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.mkdir("folder"));
        for (const char* n : { "IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg" })
            ASSERT_TRUE(root.touch(QByteArray("folder/") + n));
    }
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
    EXPECT_EQ(r.out, "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\n");
    EXPECT_EQ(r.err, "");

    r = run({ "preview", "--literal", folder(), namesPath() });
    EXPECT_EQ(r.out, "IMG_1.jpg => one\nIMG_10.jpg => two\nIMG_2.jpg => three\n");

    names("only\none");
    r = run({ "preview", folder(), namesPath() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Directory has 3 files but file lists 2 names.\n");
}

TEST_F(CommandLineTest, PreviewOfAMissingFolderSaysSoAndStillShowsTheMismatch)
{
    names("a");
    const Outcome r = run({ "preview", root.path("nope").toStdString(), namesPath() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Directory has 0 files but file lists 1 names.\n");
    EXPECT_THAT(r.err, HasSubstr("cannot open the folder"));
}

TEST_F(CommandLineTest, ApplyRenamesAndReportsSkippedPairs)
{
    ASSERT_TRUE(root.touch("folder/.taken"));
    names("first\n.taken\na/b\n");
    const Outcome r = run({ "apply", folder(), namesPath() });
    EXPECT_EQ(r.status, 3);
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
        if (c.namesExist)
            names(c.names);
        else
            ::unlink(root.path("names.txt").constData());
        const Outcome r = run({ "apply", folder(), namesPath() });
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        EXPECT_THAT(
            listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
    }
    // Both inputs unreadable would agree on zero entries; the front still refuses.
    const Outcome r
        = run({ "apply", root.path("nope").toStdString(), root.path("nope2").toStdString() });
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot open the folder"));
}

TEST(CommandLineUsageTest, UsageHelpAndVersion)
{
    EXPECT_FALSE(run({}).status.has_value());
    EXPECT_FALSE(run({ "open", "/data/photos" }).status.has_value());
    EXPECT_EQ(run({ "open", "a", "b", "c" }).status, 2);
    vuvavir::WindowRequest request;
    const char* const open[] = { "vuvavir", "open", "/x/photos", "names.txt" };
    EXPECT_FALSE(vuvavir::runCommandLine(4, open, stdout, stderr, &request).has_value());
    EXPECT_EQ(request.folder, QByteArray("/x/photos"));
    ASSERT_TRUE(request.names.has_value());
    EXPECT_TRUE(request.names->endsWith("/names.txt") && request.names->startsWith('/'));

    Outcome r = run({ "--help" });
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("Usage: vuvavir preview FOLDER NAMES"));

    r = run({ "--version" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("vuvavir ") + VUVAVIR_VERSION + "\n");

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>> {
             { "preview" }, { "preview", "a" }, { "apply", "a", "b", "c" }, { "rename", "a", "b" },
             { "preview", "a", "b", "--literally" }, { "--literal" } }) {
        r = run(bad);
        EXPECT_EQ(r.status, 2) << bad.front();
        EXPECT_THAT(r.err, HasSubstr("Usage:"));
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
    EXPECT_EQ(run({ "resume", folder(), "--literal" }).status, 2);
    EXPECT_EQ(run({ "preview", folder(), namesPath(), "--reorder" }).status, 2);
    EXPECT_EQ(run({ "undo" }).status, 2);
}

// "./d", "d/." and "." name the folder itself, not a hidden entry.
TEST_F(CommandLineTest, FolderPathsWithDotComponents)
{
    names("one\ntwo\nthree\n");
    std::vector<char> cwd(4096);
    ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
    ASSERT_EQ(::chdir(root.path().constData()), 0);
    const std::string expected = "IMG_1.jpg => one\nIMG_2.jpg => two\nIMG_10.jpg => three\n";
    EXPECT_EQ(run({ "preview", "./folder", "names.txt" }).out, expected);
    EXPECT_EQ(run({ "preview", "folder/.", "./names.txt" }).out, expected);
    EXPECT_EQ(run({ "preview", "folder/../folder/", "names.txt" }).out, expected);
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

// A names file that is a FIFO is read once, so the counts are right and nothing waits forever.
TEST_F(CommandLineTest, NamesFromAFifo)
{
    const QByteArray fifo = root.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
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
    writer.join();
    EXPECT_EQ(r.out, "Directory has 3 files but file lists 2 names.\n");
    writer = feed("x\ny\n");
    r = run({ "apply", folder(), fifo.toStdString() });
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("Directory has 3 files but file lists 2 names."));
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
    auto spawn = [](std::vector<std::string> args, const char* out) {
        args.insert(args.begin(), VUVAVIR_EXECUTABLE);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(out, O_WRONLY | O_CLOEXEC);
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
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
    };
    for (const char* command : { "preview", "check", "apply" }) {
        SCOPED_TRACE(command);
        const auto [status, peakKiB] = spawn({ command, folder(), "/dev/zero" }, "/dev/null");
        EXPECT_EQ(status, std::string(command) == "preview" ? 0 : 1);
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own bookkeeping grows with the memory in use
        EXPECT_LT(peakKiB, 3 * (vuvavir::NamesFile::maximumSize >> 10));
#else
        (void)peakKiB;
#endif
    }
    EXPECT_EQ(spawn({ "preview", folder(), namesPath() }, "/dev/full").first, 1);
    EXPECT_EQ(spawn({ "check", folder(), namesPath() }, "/dev/full").first, 1);
    EXPECT_EQ(spawn({ "--help" }, "/dev/full").first, 1);
    EXPECT_EQ(spawn({ "preview", folder(), namesPath() }, "/dev/null").first, 0);
    EXPECT_THAT(
        listNames(root.path("folder")), ElementsAre("IMG_1.jpg", "IMG_10.jpg", "IMG_2.jpg"));
}

TEST_F(CommandLineTest, TheProgramRunsWithoutADisplay)
{
    // A folder whose own name is not UTF-8, named by bytes on the command line.
    const QByteArray odd = root.path("f\xE9");
    ASSERT_EQ(::rename(root.path("folder").constData(), odd.constData()), 0);
    names("a\nb\nc");
    const QByteArray namesFile = root.path("names.txt");
    const char* const argv[]
        = { VUVAVIR_EXECUTABLE, "apply", odd.constData(), namesFile.constData(), nullptr };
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
