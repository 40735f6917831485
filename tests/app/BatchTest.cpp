#include "core/Batch.h"
#include "core/CommandLine.h"
#include "core/Folder.h"
#include "core/Journal.h"
#include "core/NamesFile.h"

#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"
#include "Dunmarl/Foundation+Vexmor/Data.h"
#include "Dunmarl/Foundation+Vexmor/String.h"

#include "BatchFixture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <fcntl.h>
#include <linux/btrfs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using testsupport::listNames;
using vuvavir::BatchReport;
using vuvavir::Plan;
using vuvavir::PlannedPair;
using vuvavir::SkipReason;

namespace {

using Status = BatchReport::Status;

class BatchTest : public BatchFixture { };

// The batch of the report: IMG_k becomes photo_k, and photo_k sorts after every IMG_k, so an
// apply that is simply run again pairs the wrong entries.
TEST_F(BatchTest, AKilledApplyIsRefusedThenResumedOrUndoneByInode)
{
    for (const bool resume : { true, false }) {
        SCOPED_TRACE(resume ? "resume" : "undo");
        for (const std::string& n : listNames(folder()))
            ::unlink((folder() + '/' + QByteArray::fromStdString(n)).constData());
        entries({ "IMG_1", "IMG_2", "IMG_3", "IMG_4" });
        names("photo_1\nphoto_2\nphoto_3\nphoto_4\n");
        killedApply({}, 0);
        EXPECT_THAT(
            state(), ElementsAre("IMG_2:IMG_2", "IMG_3:IMG_3", "IMG_4:IMG_4", "photo_1:IMG_1"));
        EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);

        const BatchReport again = vuvavir::applyBatch(folder(), namesPath(), {});
        EXPECT_EQ(again.status, Status::Refused);
        EXPECT_EQ(again.refusal, Plan::Refusal::Unfinished);
        EXPECT_THAT(said(again), ::testing::HasSubstr("vuvavir resume"));
        const Plan checked = vuvavir::planBatch(folder(), namesPath(), {});
        EXPECT_EQ(checked.refusal, Plan::Refusal::Unfinished);
        EXPECT_THAT(
            state(), ElementsAre("IMG_2:IMG_2", "IMG_3:IMG_3", "IMG_4:IMG_4", "photo_1:IMG_1"));

        if (resume) {
            const BatchReport r = vuvavir::resumeBatch(folder());
            EXPECT_EQ(r.status, Status::Done);
            EXPECT_EQ(r.done, 4u);
            EXPECT_THAT(state(),
                ElementsAre("photo_1:IMG_1", "photo_2:IMG_2", "photo_3:IMG_3", "photo_4:IMG_4"));
            EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Finished);
            EXPECT_EQ(vuvavir::resumeBatch(folder()).status, Status::Refused);
        }
        const BatchReport back = vuvavir::undoBatch(folder());
        EXPECT_EQ(back.status, Status::Done);
        // Only what was moved is counted as put back.
        EXPECT_EQ(back.done, resume ? 4u : 1u);
        EXPECT_THAT(
            state(), ElementsAre("IMG_1:IMG_1", "IMG_2:IMG_2", "IMG_3:IMG_3", "IMG_4:IMG_4"));
        // Undo records itself: a second one has nothing to do.
        const BatchReport twice = vuvavir::undoBatch(folder());
        EXPECT_EQ(twice.status, Status::Refused);
        EXPECT_THAT(said(twice), ::testing::HasSubstr("undone already"));
        EXPECT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
        EXPECT_THAT(state(),
            ElementsAre("photo_1:IMG_1", "photo_2:IMG_2", "photo_3:IMG_3", "photo_4:IMG_4"));
        ASSERT_EQ(vuvavir::undoBatch(folder()).status, Status::Done);
    }
}

// Reordered swaps and cycles pass through a temporary name; a kill at every move leaves what
// resume and undo finish.
TEST_F(BatchTest, KilledReorderedSwapsAndCyclesAreFinishedOrUndone)
{
    struct Case {
        const char* label;
        std::vector<QByteArray> entries;
        QByteArray names;
        size_t moves; // a cycle takes one more than it has entries, through a temporary name
        std::vector<std::string> after;
    };
    const Case cases[] = {
        { "swap", { "a", "b" }, "b\na", 3, { "a:b", "b:a" } },
        { "3-cycle", { "a", "b", "c" }, "b\nc\na", 4, { "a:c", "b:a", "c:b" } },
        { "chain", { "a", "b", "c" }, "b\nc\nd", 3, { "b:a", "c:b", "d:c" } },
    };
    for (const Case& c : cases) {
        for (const bool resume : { true, false }) {
            for (size_t step = 0; step + 1 < c.moves; ++step) {
                SCOPED_TRACE(std::string(c.label) + (resume ? ", resume" : ", undo")
                    + ", killed after move " + std::to_string(step));
                for (const std::string& n : listNames(folder()))
                    ::unlink((folder() + '/' + QByteArray::fromStdString(n)).constData());
                std::vector<std::string> before;
                for (const QByteArray& e : c.entries) {
                    entries({ e });
                    before.push_back(e.toStdString() + ':' + e.toStdString());
                }
                names(c.names);
                killedApply({ 0, true }, step);
                if (resume) {
                    EXPECT_EQ(vuvavir::resumeBatch(folder()).status, Status::Done);
                    EXPECT_EQ(state(), c.after);
                } else {
                    EXPECT_EQ(vuvavir::undoBatch(folder()).status, Status::Done);
                    EXPECT_EQ(state(), before);
                }
                ASSERT_NE(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);
            }
        }
    }
}

// A case-only rename on a file system that ignores case passes through a hidden temporary name;
// an entry left there is completed by resume and brought back by undo. (The file systems here
// respect case, so the entry is put at that name by hand, as the interruption would leave it.)
TEST_F(BatchTest, AnEntryLeftAtTheCaseOnlyTemporaryNameIsRecovered)
{
    for (const bool resume : { true, false }) {
        SCOPED_TRACE(resume ? "resume" : "undo");
        for (const std::string& n : listNames(folder()))
            ::unlink((folder() + '/' + QByteArray::fromStdString(n)).constData());
        entries({ "a", "b" });
        names("A\nB\n");
        killedApply({}, 0);
        const vuvavir::Folder dir(folder());
        const auto j = vuvavir::journal::latest(dir.device(), dir.inode());
        ASSERT_TRUE(j.has_value());
        const QByteArray temporary = j->caseTemporary(1);
        ASSERT_EQ(
            ::rename((folder() + "/b").constData(), (folder() + '/' + temporary).constData()), 0);
        EXPECT_THAT(state(), ElementsAre(temporary.toStdString() + ":b", "A:a"));

        const BatchReport r
            = resume ? vuvavir::resumeBatch(folder()) : vuvavir::undoBatch(folder());
        EXPECT_EQ(r.status, Status::Done);
        const std::vector<std::string> expected = resume
            ? std::vector<std::string> { "A:a", "B:b" }
            : std::vector<std::string> { "a:a", "b:b" };
        EXPECT_EQ(state(), expected);
    }
}

// Names are bytes in the journal: spaces, "%", line breaks and bytes that are not UTF-8 come back.
TEST_F(BatchTest, NamesOfAnyBytesSurviveTheJournal)
{
    entries({ "a b", "c%d", "e\xFF" });
    names("one two\n100%\nz\xC3\xA9");
    killedApply({}, 0);
    ASSERT_EQ(vuvavir::resumeBatch(folder()).status, Status::Done);
    EXPECT_THAT(state(), ElementsAre("100%:c%d", "one two:a b", "z\xC3\xA9:e\xFF"));
    ASSERT_EQ(vuvavir::undoBatch(folder()).status, Status::Done);
    EXPECT_THAT(state(), ElementsAre("a b:a b", "c%d:c%d", "e\xFF:e\xFF"));
}

TEST_F(BatchTest, UndoLeavesAndReportsAnEntryThatChangedMeanwhile)
{
    entries({ "a", "b", "c" });
    names("x\ny\nw\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    // y is replaced by another file of that name, made while y still exists so that it cannot get
    // the inode that y frees; x is renamed to z, and w to another name of the batch that holds
    // something else.
    ASSERT_TRUE(testsupport::writeFile(root.path("theirs"), "someone else's"));
    ASSERT_EQ(::rename(root.path("theirs").constData(), (folder() + "/y").constData()), 0);
    ASSERT_EQ(::rename((folder() + "/x").constData(), (folder() + "/z").constData()), 0);
    entries({ "c" });
    ASSERT_EQ(::rename((folder() + "/w").constData(), (folder() + "/v").constData()), 0);

    // The entry renamed since gets its old name back from where it is; the one replaced is gone;
    // the one whose old name is taken stays.
    const BatchReport r = vuvavir::undoBatch(folder());
    EXPECT_EQ(r.status, Status::Skipped);
    EXPECT_EQ(r.done, 1u);
    ASSERT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.skipped[0].oldName, u"y"_s);
    EXPECT_EQ(r.skipped[0].newName, u"b"_s);
    EXPECT_THAT(r.skipped[0].reason.toStdString(), ::testing::HasSubstr("no longer in the folder"));
    EXPECT_EQ(r.skipped[1].oldName, u"w"_s);
    EXPECT_THAT(r.skipped[1].reason.toStdString(), ::testing::HasSubstr("taken"));
    EXPECT_THAT(state(), ElementsAre("a:a", "c:c", "v:c", "y:someone else's"));
}

// A folder that something is mounted on cannot be renamed; stat sees the root of the mount there,
// not the entry the listing gave, and undo and resume must still know it where it stayed.
TEST_F(BatchTest, AnEntryThatIsMountedOnIsFoundWhereItStayed)
{
    entries({ "a" });
    ASSERT_TRUE(root.mkdir("folder/sub"));
    ASSERT_TRUE(root.mkdir("elsewhere"));
    if (::mount(root.path("elsewhere").constData(), (folder() + "/sub").constData(), nullptr,
            MS_BIND, nullptr)
        != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    const Unmount unmount { folder() + "/sub" };

    names("b\nc\n");
    const BatchReport applied = vuvavir::applyBatch(folder(), namesPath(), {});
    EXPECT_EQ(applied.status, Status::Skipped);
    ASSERT_EQ(applied.skipped.size(), 1u);
    EXPECT_EQ(applied.skipped[0].error, EBUSY);
    // The apply ended, so resume has nothing to do; undo moves "b" back and finds "sub" in place.
    const BatchReport back = vuvavir::undoBatch(folder());
    expectAllDone(back);
    EXPECT_THAT(listNames(folder()), ElementsAre("a", "sub"));
}

// On an overlay whose lower layer is another file system, entries carry their layers' devices,
// and one that a rename copies up is listed by its new upper inode while stat keeps the old one.
// Undo must find the entries all the same, after one batch and after a second one.
TEST_F(BatchTest, UndoWorksOnAnOverlayOfTwoFileSystems)
{
    for (const char* dir : { "lower", "upper", "work" })
        ASSERT_TRUE(root.mkdir(dir));
    if (::mount("tmpfs", root.path("lower").constData(), "tmpfs", 0, nullptr) != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    const Unmount lower { root.path("lower") };
    for (const char* name : { "a", "b" })
        ASSERT_TRUE(testsupport::writeFile(root.path("lower/") + name, name));
    const QByteArray options = "lowerdir=" + root.path("lower") + ",upperdir=" + root.path("upper")
        + ",workdir=" + root.path("work");
    if (::mount("overlay", folder().constData(), "overlay", 0, options.constData()) != 0)
        GTEST_SKIP() << "cannot mount an overlay here: " << std::strerror(errno);
    const Unmount overlay { folder() };

    names("x\ny\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    const BatchReport back = vuvavir::undoBatch(folder());
    expectAllDone(back);
    EXPECT_THAT(state(), ElementsAre("a:a", "b:b"));

    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    names("p\nq\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    const BatchReport second = vuvavir::undoBatch(folder());
    expectAllDone(second);
    EXPECT_THAT(state(), ElementsAre("x:a", "y:b"));
}

// On btrfs a subvolume is a folder with a device of its own, and every subvolume has the inode
// 256: entries are known by device and inode, so that resume and undo tell them apart.
TEST_F(BatchTest, ResumeAndUndoTellSubvolumesApart)
{
    const QByteArray image = root.path("btrfs.img");
    const int fd = ::open(image.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(128) << 20), 0);
    ::close(fd);
    if (std::system(("mkfs.btrfs -q '" + image + "' >/dev/null 2>&1").constData()) != 0)
        GTEST_SKIP() << "mkfs.btrfs is not installed";
    if (std::system(
            ("mount -o loop '" + image + "' '" + folder() + "' >/dev/null 2>&1").constData())
        != 0)
        GTEST_SKIP() << "cannot mount a btrfs image here";
    const Unmount unmount { folder() };
    const int dirfd = ::open(folder().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dirfd, 0);
    for (const char* name : { "s1", "s2" }) {
        btrfs_ioctl_vol_args args {};
        std::strncpy(args.name, name, sizeof args.name - 1);
        ASSERT_EQ(::ioctl(dirfd, BTRFS_IOC_SUBVOL_CREATE, &args), 0) << std::strerror(errno);
    }
    ::close(dirfd);
    entries({ "a" });

    names("x\ny\nz\n");
    killedApply({}, 1); // a and s1 are renamed, s2 is not
    EXPECT_THAT(listNames(folder()), ElementsAre("s2", "x", "y"));
    const BatchReport resumed = vuvavir::resumeBatch(folder());
    expectAllDone(resumed);
    EXPECT_THAT(listNames(folder()), ElementsAre("x", "y", "z"));
    const BatchReport back = vuvavir::undoBatch(folder());
    expectAllDone(back);
    EXPECT_THAT(listNames(folder()), ElementsAre("a", "s1", "s2"));
}

// Every reason `check` gives, with and without reordering.
TEST_F(BatchTest, CheckTellsWhichPairsWouldBeSkippedAndWhy)
{
    struct Case {
        const char* label;
        std::vector<QByteArray> entries; // "." first: hidden
        QByteArray names;
        bool reorder;
        std::vector<SkipReason> expected; // per pair, in name order
        size_t renamed;
    };
    using R = SkipReason;
    const Case cases[] = {
        { "all free", { "a", "b" }, "x\ny", false, { R::None, R::None }, 2 },
        { "unchanged", { "a", "b" }, "a\ny", false, { R::None, R::None }, 1 },
        { "taken outside the batch", { ".x", "a" }, ".x", false, { R::TakenOutside }, 0 },
        { "taken by an earlier pair", { "a", "b" }, "x\nx", false,
            { R::None, R::TakenByEarlierPair }, 1 },
        { "chain, in order", { "a", "b" }, "b\nc", false, { R::HeldByLaterPair, R::None }, 1 },
        { "swap, in order", { "a", "b" }, "b\na", false,
            { R::HeldByLaterPair, R::HeldByStayingEntry }, 0 },
        { "an entry that keeps its name", { "a", "b" }, "a/b\na", false,
            { R::Unusable, R::HeldByStayingEntry }, 0 },
        { "unusable names", { "a", "b", "c", "d", "e" }, "p\n\n..\nx/y\n.", false,
            { R::None, R::Unusable, R::Unusable, R::Unusable, R::Unusable }, 1 },
        { "chain, reordered", { "a", "b" }, "b\nc", true, { R::None, R::None }, 2 },
        { "swap, reordered", { "a", "b" }, "b\na", true, { R::None, R::None }, 2 },
        { "cycle of three, reordered", { "a", "b", "c" }, "b\nc\na", true,
            { R::None, R::None, R::None }, 3 },
        { "a chain that ends outside the batch, reordered", { ".c", "a", "b" }, "b\n.c", true,
            { R::HeldByStayingEntry, R::TakenOutside }, 0 },
        { "the same name twice, reordered", { "a", "b", "c" }, "c\nc\nx", true,
            { R::None, R::TakenByEarlierPair, R::None }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const std::string& n : listNames(folder()))
            ::unlink((folder() + '/' + QByteArray::fromStdString(n)).constData());
        for (const QByteArray& e : c.entries)
            entries({ e });
        names(c.names);
        const auto before = state();
        const Plan plan = vuvavir::planBatch(folder(), namesPath(), { 0, c.reorder });
        ASSERT_FALSE(plan.refused()) << said(plan);
        ASSERT_EQ(plan.pairs.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(plan.pairs[i].skip, c.expected[i]) << "pair " << i;
            EXPECT_EQ(plan.pairs[i].fate == PlannedPair::Fate::Skip, c.expected[i] != R::None);
            EXPECT_EQ(plan.pairs[i].reason.isEmpty(), c.expected[i] == R::None);
        }
        EXPECT_EQ(plan.renamed, c.renamed);
        EXPECT_EQ(state(), before); // a check moves nothing

        // What the check foretold is what the apply does, and undo puts back what it moved.
        const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), { 0, c.reorder });
        EXPECT_EQ(r.done, c.renamed);
        EXPECT_EQ(r.skipped.size(), plan.skipped);
        EXPECT_EQ(r.status, plan.skipped ? Status::Skipped : Status::Done);
        for (size_t i = 0; i < plan.pairs.size(); ++i) {
            if (plan.pairs[i].fate == PlannedPair::Fate::Skip) {
                EXPECT_EQ(r.outcomes[i].reason, plan.pairs[i].reason) << "pair " << i;
                EXPECT_EQ(r.outcomes[i].skip, plan.pairs[i].skip) << "pair " << i;
            }
        }
        if (r.done > 0) {
            const BatchReport back = vuvavir::undoBatch(folder());
            EXPECT_EQ(back.done, c.renamed);
            EXPECT_EQ(state(), before);
        }
    }
}

TEST_F(BatchTest, AnApplyRefusesWhenThePairingIsNoLongerTheOneShown)
{
    entries({ "a", "b" });
    names("x\ny\n");
    const Plan shown = vuvavir::planBatch(folder(), namesPath(), {});
    names("x\nsomething else\n");
    const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), {}, &shown);
    EXPECT_EQ(r.status, Status::Refused);
    EXPECT_EQ(r.refusal, Plan::Refusal::Changed);
    EXPECT_THAT(state(), ElementsAre("a:a", "b:b"));
    names("x\ny\n");
    EXPECT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}, &shown).status, Status::Done);
    EXPECT_THAT(state(), ElementsAre("x:a", "y:b"));
}

// Each undo takes back the newest batch not undone yet; a batch that moved nothing leaves no
// journal, so it hides none; history lists what is kept, newest first.
TEST_F(BatchTest, UndoWalksBackThroughTheKeptBatches)
{
    entries({ "a", "b" });
    for (const char* list : { "x\ny\n", "p\nq\n", "r\ns\n" }) {
        names(list);
        ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    }
    names("s\nr\n"); // a swap in order: nothing moves
    EXPECT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Skipped);
    EXPECT_THAT(state(), ElementsAre("r:a", "s:b"));

    auto states = [&] {
        std::vector<vuvavir::LastBatch> out;
        for (const vuvavir::BatchSummary& b : vuvavir::historyOf(folder())) {
            EXPECT_EQ(b.moved, 2u);
            EXPECT_TRUE(b.problem.isNone());
            out.push_back(b.state);
        }
        return out;
    };
    using L = vuvavir::LastBatch;
    EXPECT_THAT(states(), ElementsAre(L::Finished, L::Finished, L::Finished));
    const std::vector<std::string> back[]
        = { { "p:a", "q:b" }, { "x:a", "y:b" }, { "a:a", "b:b" } };
    for (const auto& expected : back) {
        const BatchReport r = vuvavir::undoBatch(folder());
        expectAllDone(r);
        EXPECT_EQ(r.done, 2u);
        EXPECT_EQ(state(), expected);
    }
    EXPECT_THAT(states(), ElementsAre(L::Undone, L::Undone, L::Undone));
    const BatchReport none = vuvavir::undoBatch(folder());
    EXPECT_EQ(none.status, Status::Refused);
    EXPECT_THAT(said(none), ::testing::HasSubstr("undone already"));
    EXPECT_THAT(state(), ElementsAre("a:a", "b:b"));
}

TEST_F(BatchTest, JournalsOfEndedBatchesAreKeptForAWhile)
{
    entries({ "a" });
    for (int round = 0; round < vuvavir::journal::keptPerFolder + 3; ++round) {
        // a to b, then b to a, and so on: every batch moves something.
        names(round % 2 ? "a\n" : "b\n");
        ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    }
    const auto stateFolder = vuvavir::journal::stateFolder(false);
    ASSERT_TRUE(stateFolder.has_value());
    const vuvavir::Folder dir(folder());
    const std::string prefix = QByteArray::number(qulonglong(dir.device()), 16).toStdString() + '-'
        + QByteArray::number(qulonglong(dir.inode()), 16).toStdString() + '-';
    size_t journals = 0;
    for (const std::string& n : listNames(*stateFolder))
        journals += n.rfind(prefix, 0) == 0 && n.size() > 8
            && n.compare(n.size() - 8, 8, ".journal") == 0;
    EXPECT_EQ(journals, size_t(vuvavir::journal::keptPerFolder));

    // An ended batch older than 30 days goes, whatever folder it belongs to; an unfinished one
    // stays.
    const QByteArray old
        = *stateFolder + "/1-2-" + QByteArray("00000000ffffffff") + "-00000000.journal";
    const QByteArray oldUnfinished
        = *stateFolder + "/1-3-" + QByteArray("00000000ffffffff") + "-00000000.journal";
    const QByteArray header = "vuvavir-journal 1\nbatch x\nfolder 1 2 /x\ncreated 1\n"
                              "options literal=0 reorder=0\nsteps 0\nbegin\n";
    ASSERT_TRUE(testsupport::writeFile(old, header + "finished\n"));
    ASSERT_TRUE(testsupport::writeFile(oldUnfinished, header));
    vuvavir::journal::prune(1, 2);
    EXPECT_NE(::access(old.constData(), F_OK), 0);
    EXPECT_EQ(::access(oldUnfinished.constData(), F_OK), 0);
}

// The names file read once gives exactly the names of the engine's reading through the library.
TEST(NamesFileTest, GivesTheNamesOfTheLibrarysReading)
{
    const QByteArray cases[] = {
        "",
        " \n\t\n",
        "a",
        "a\n",
        "a\n\nb",
        "x\r\ny\r\nz",
        "\xEF\xBB\xBF"
        "first\nsecond",
        "\xEF\xBB\xBF",
        " lead\ntrail \n",
        "a\xC2\x85"
        "b\xE2\x80\xA8"
        "c\xE2\x80\xA9"
        "d",
        "\xE3\x80\x80 wide space \xE3\x80\x80",
        "\xC2\xA0nbsp\xC2\xA0",
        "\v\fa\v",
        "\xF0\x9F\x98\x80\n\xF0\x9F\x98\x81",
        "a\xED\xA0\x80",
        "\xC3",
        "\xC0\xAF",
        "\xF4\x90\x80\x80",
        "\xEF\xBF\xBE\xEF\xB7\x90",
        "\xEF\xBB",
        "a\x00"
        "b",
    };
    // The library splits at every break character; the names file takes CR LF as one break.
    auto check = [](const QByteArray& bytes) {
        const auto expected = vexmor::lines(vexmor::trimmedOfWhitespaceAndNewlines(
            vexmor::string(QByteArray(bytes).replace("\r\n", "\n"))));
        const vuvavir::NamesFile file = vuvavir::NamesFile::fromBytes(bytes);
        ASSERT_EQ(file.ok(), expected.has_value()) << bytes.toHex().toStdString();
        if (!expected)
            return;
        QStringList got;
        for (size_t i = 0; i < file.count(); ++i)
            got.append(file.text(i));
        EXPECT_EQ(got, *expected) << bytes.toHex().toStdString();
    };
    for (const QByteArray& c : cases)
        check(c);
    // Random bytes drawn mostly from the characters that matter: breaks, spaces, lead bytes.
    const char alphabet[] = "ab \t\n\r\v\x85\xC2\xE2\x80\xA8\xA9\xE3\xEF\xBB\xBF\xED\xF0\x9F\xFF";
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        for (int n = int(random.bounded(12)); n > 0; --n)
            bytes += alphabet[random.bounded(int(sizeof alphabet - 1))];
        check(bytes);
    }
}

// Every code point is trimmed and splits names exactly as the library's sets say.
TEST(NamesFileTest, TrimsAndSplitsAtTheLibrarysCharacters)
{
    const auto& spaces = vexmor::CharacterSet::whitespaceAndNewlineCharacterSet();
    const auto& breaks = vexmor::CharacterSet::newlineCharacterSet();
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not UTF-8; a U+FEFF that starts the file is its byte-order mark.
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF)
            continue;
        const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
        const vuvavir::NamesFile around = vuvavir::NamesFile::fromBytes(utf8 + "a" + utf8);
        const vuvavir::NamesFile between = vuvavir::NamesFile::fromBytes("a" + utf8 + "b");
        ASSERT_EQ(around.count(), 1U) << std::hex << quint32(c);
        ASSERT_EQ(around.name(0) == "a", spaces.longCharacterIsMember(c)) << std::hex << quint32(c);
        ASSERT_EQ(between.count(), breaks.longCharacterIsMember(c) ? 2U : 1U)
            << std::hex << quint32(c);
    }
}

TEST(NamesFileTest, LargeFilesAndDevicesAreRefusedWithoutReadingThemWhole)
{
    const vuvavir::NamesFile zero = vuvavir::NamesFile::read("/dev/zero");
    EXPECT_EQ(zero.problem(), vuvavir::NamesFile::Problem::TooLarge);
    EXPECT_EQ(zero.count(), 0u);

    testsupport::TempFolder dir;
    const QByteArray big = dir.path("big");
    const int fd = ::open(big.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, vuvavir::NamesFile::maximumSize + 1), 0); // sparse: no disk used
    ::close(fd);
    EXPECT_EQ(vuvavir::NamesFile::read(big).problem(), vuvavir::NamesFile::Problem::TooLarge);
    EXPECT_EQ(
        vuvavir::NamesFile::read(dir.path()).problem(), vuvavir::NamesFile::Problem::CannotRead);
    EXPECT_EQ(vuvavir::NamesFile::read(dir.path("missing")).error(), ENOENT);
}

TEST(FolderTest, PathsAreMadeAbsoluteAndCleanedLexically)
{
    std::vector<char> cwd(4096);
    ASSERT_NE(::getcwd(cwd.data(), cwd.size()), nullptr);
    const QByteArray here(cwd.data());
    const std::pair<QByteArray, QByteArray> cases[] = {
        { "/a/b", "/a/b" }, { "/a/./b/", "/a/b" }, { "/a//b/..", "/a" }, { "/..", "/" },
        { "/", "/" }, { ".", here }, { "./d", here + "/d" }, { "d/.", here + "/d" },
        { "/a/../../b", "/b" }, { "/a/.hidden/../b", "/a/b" }, { "/a/..b", "/a/..b" },
        { "", "" }, // names nothing, never the working folder
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vuvavir::cleanAbsolutePath(in), out) << in.toStdString();
}

// A folder's path is cleaned as above where that leads to the folder the system finds.
TEST(FolderTest, AFolderPathLeadsWhereTheSystemLeads)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.mkdir("a"));
    ASSERT_TRUE(dir.mkdir("a/b"));
    ASSERT_EQ(::symlink(dir.path("a/b").constData(), dir.path("link").constData()), 0);
    char* real = ::realpath(dir.path().constData(), nullptr);
    ASSERT_NE(real, nullptr);
    const QByteArray top(real);
    std::free(real);
    const std::pair<QByteArray, QByteArray> cases[] = {
        { dir.path("a/./b/"), dir.path("a/b") },
        { dir.path("a/b/.."), dir.path("a") },
        { dir.path("link"), dir.path("link") }, // a link to a folder is that folder
        { dir.path("link/.."), top + "/a" }, // not the folder beside the link
        { dir.path("missing/../a"), dir.path("missing/../a") }, // leads nowhere, as it stands
        { dir.path("missing/."), dir.path("missing") },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(vuvavir::folderPathOf(in), out) << in.toStdString();
}

} // namespace
