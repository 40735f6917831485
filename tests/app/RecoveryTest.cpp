// Recovery against what the disk and the journal really hold: moves made in another order than
// the journal's, newcomers with reused inode numbers, strangers, damaged or forged journals, full
// state folders, moves cut short between their two steps, and entries left under hidden names.
#include "core/Batch.h"
#include "core/CommandLine.h"
#include "core/Folder.h"
#include "core/Journal.h"

#include "BatchFixture.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::listNames;
using vuvavir::BatchReport;
using vuvavir::Plan;

namespace {

class RecoveryTest : public BatchFixture {
protected:
    // The path of the folder's last journal.
    QByteArray journalPath() const
    {
        const vuvavir::Folder dir(folder());
        const auto last = vuvavir::journal::lastState(dir.device(), dir.inode());
        return last ? last->file : QByteArray();
    }
    // Entries e000, e001 ... and a names file that gives them n000, n001 ...
    void numbered(int count) const
    {
        QByteArray list;
        for (int n = 0; n < count; ++n) {
            const QByteArray number = QByteArray::number(n).rightJustified(3, '0');
            entries({ "e" + number });
            list += "n" + number + '\n';
        }
        names(list);
    }
    // A journal line with its checksum, as the program writes it.
    static QByteArray sealed(const QByteArray& line)
    {
        std::uint32_t h = 2166136261u;
        for (char c : line) {
            h ^= std::uint8_t(c);
            h *= 16777619u;
        }
        return line + ' ' + QByteArray::number(h, 16).rightJustified(8, '0') + '\n';
    }
    // Replaces the journal's line that starts with `prefix` by `line`, sealed.
    void rewriteLine(const QByteArray& prefix, const QByteArray& line) const
    {
        const QByteArray path = journalPath();
        QList<QByteArray> lines = testsupport::readFile(path).split('\n');
        bool found = false;
        for (QByteArray& l : lines)
            if (!found && l.startsWith(prefix)) {
                l = sealed(line).chopped(1);
                found = true;
            }
        ASSERT_TRUE(found) << prefix.toStdString();
        ASSERT_TRUE(testsupport::writeFile(path, lines.join('\n')));
    }
    // A command in a child process, with the size of the files it writes capped at the size of
    // the journal as it is: every marker it would append fails as on a full disk.
    int withJournalCapped(const std::function<int()>& command) const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            struct stat st { };
            ::stat(journalPath().constData(), &st);
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { rlim_t(st.st_size), rlim_t(st.st_size) };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::_exit(command());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The first run skips a => b (b is held) and moves b => c; killed before its end; resume then
// moves a => b, which the journal lists first; undo must still put both back.
TEST_F(RecoveryTest, UndoReversesAResumeThatMovedInAnotherOrder)
{
    entries({ "a", "b" });
    names("b\nc\n");
    killedApply({}, 1);
    EXPECT_THAT(state(), ElementsAre("a:a", "c:b"));
    expectAllDone(vuvavir::resumeBatch(folder()));
    EXPECT_THAT(state(), ElementsAre("b:a", "c:b"));
    const BatchReport back = vuvavir::undoBatch(folder());
    expectAllDone(back);
    EXPECT_EQ(back.done, 2u);
    EXPECT_THAT(state(), ElementsAre("a:a", "b:b"));
}

// Small folders whose new names reuse the old ones (chains, swaps, cycles, repeats), killed after
// a random move, resumed or not, then undone: every entry gets its first name back. A longer run:
// VUVAVIR_KILLED_ROUNDS=5000 VUVAVIR_SEED=N app_RecoveryTest --gtest_filter='*Random*'.
TEST_F(RecoveryTest, RandomKilledBatchesAreUndoneWhateverHappened)
{
    const int rounds = std::getenv("VUVAVIR_KILLED_ROUNDS")
        ? std::atoi(std::getenv("VUVAVIR_KILLED_ROUNDS"))
        : 40;
    const quint32 seed
        = std::getenv("VUVAVIR_SEED") ? quint32(std::atoi(std::getenv("VUVAVIR_SEED"))) : 2026;
    QRandomGenerator random(seed);
    const char letters[] = "abcdefg";
    for (int round = 0; round < rounds; ++round) {
        clear();
        const int count = 2 + int(random.bounded(4));
        std::vector<std::string> before;
        QByteArray list;
        for (int i = 0; i < count; ++i) {
            const QByteArray name(1, letters[i]);
            entries({ name });
            before.push_back(name.toStdString() + ':' + name.toStdString());
            list += letters[random.bounded(count + 2)];
            list += '\n';
        }
        names(list);
        const bool reorder = random.bounded(2) == 1;
        const bool resume = random.bounded(2) == 1;
        const size_t moves = vuvavir::planBatch(folder(), namesPath(), { 0, reorder }).steps.size();
        if (moves == 0)
            continue;
        const size_t step = random.bounded(quint32(moves));
        SCOPED_TRACE("round " + std::to_string(round) + ": "
            + QByteArray(list).replace('\n', ' ').toStdString() + (reorder ? "reordered, " : "")
            + "killed after move " + std::to_string(step) + (resume ? ", resumed" : ""));
        killedApply({ 0, reorder }, step);
        if (::testing::Test::HasFatalFailure())
            return;
        if (resume) {
            EXPECT_NE(vuvavir::resumeBatch(folder()).status, Status::Refused);
        }
        const BatchReport back = vuvavir::undoBatch(folder());
        EXPECT_EQ(back.status, Status::Done)
            << (back.skipped.empty() ? said(back) : back.skipped[0].reason.toStdString());
        EXPECT_EQ(state(), before);
    }
}

// A newcomer that got the inode number of a renamed entry is not that entry. On ext4 (where the
// test folder usually lives) a freed number is given again soon; where it is not, the journal's
// record of the entry's birth time is changed instead, which makes the entry itself look like a
// newcomer with its number.
TEST_F(RecoveryTest, ANewcomerWithTheSameInodeNumberIsLeftAlone)
{
    entries({ "a", "b" });
    names("x\ny\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    struct stat old { };
    ASSERT_EQ(::stat((folder() + "/y").constData(), &old), 0);
    ASSERT_EQ(::unlink((folder() + "/y").constData()), 0);
    bool reused = false;
    for (int n = 0; n < 50 && !reused; ++n) {
        const QByteArray path = root.path("new" + QByteArray::number(n));
        ASSERT_TRUE(testsupport::writeFile(path, "newcomer"));
        struct stat st { };
        reused = ::stat(path.constData(), &st) == 0 && st.st_ino == old.st_ino;
        if (reused) {
            ASSERT_EQ(::rename(path.constData(), (folder() + "/y").constData()), 0);
        }
    }
    if (!reused) {
        ASSERT_TRUE(testsupport::writeFile(folder() + "/y", "newcomer"));
        struct stat st { };
        ASSERT_EQ(::stat((folder() + "/y").constData(), &st), 0);
        rewriteLine("s " + QByteArray::number(qulonglong(old.st_ino)) + ' ',
            "s " + QByteArray::number(qulonglong(st.st_ino)) + " b y");
        rewriteLine("i 1 ", "i 1 1.000000001 100000");
    }

    const BatchReport back = vuvavir::undoBatch(folder());
    EXPECT_EQ(back.status, Status::Skipped);
    EXPECT_EQ(back.done, 1u);
    ASSERT_EQ(back.skipped.size(), 1u);
    EXPECT_THAT(back.skipped[0].reason.toStdString(), HasSubstr("made after the batch"));
    EXPECT_THAT(state(), ElementsAre("a:a", "y:newcomer"));
}

// A resume of a batch whose run recorded its moves before it was cut short finds each recorded
// entry by its identity where its move ended: one put back by hand is moved again; one renamed by
// hand, and a newcomer in the place of another (which on ext4 often gets the freed inode number,
// so that only the birth time tells it apart), are reported and left alone.
TEST_F(RecoveryTest, AResumeChecksTheRecordedEntriesByTheirIdentity)
{
    numbered(300);
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    // As if the run had been killed just before its end: its last marker is gone.
    const QByteArray journal = testsupport::readFile(journalPath());
    const qsizetype end = journal.lastIndexOf("\nfinished ");
    ASSERT_GT(end, 0);
    ASSERT_TRUE(testsupport::writeFile(journalPath(), journal.left(end + 1)));
    const QByteArray f = folder() + '/';
    ASSERT_EQ(::rename((f + "n005").constData(), (f + "e005").constData()), 0);
    ASSERT_EQ(::rename((f + "n010").constData(), (f + "elsewhere").constData()), 0);
    ASSERT_EQ(::unlink((f + "n020").constData()), 0);
    ASSERT_TRUE(testsupport::writeFile(f + "n020", "newcomer"));

    const BatchReport r = vuvavir::resumeBatch(folder());
    EXPECT_EQ(r.status, Status::Skipped);
    EXPECT_EQ(r.done, 298u);
    ASSERT_EQ(r.skipped.size(), 2u);
    EXPECT_EQ(r.skipped[0].oldBytes, "e010");
    EXPECT_EQ(r.skipped[1].oldBytes, "e020");
    EXPECT_EQ(testsupport::readFile(f + "n005"), "e005");
    EXPECT_EQ(testsupport::readFile(f + "elsewhere"), "e010");
    EXPECT_EQ(testsupport::readFile(f + "n020"), "newcomer");
    EXPECT_EQ(listNames(folder()).size(), 300u);
}

// Another program moves a listed entry away and puts a file of its own at its name while the
// batch runs: the move that renamed the newcomer is taken back at once and reported.
TEST_F(RecoveryTest, AStrangerPutInPlaceDuringAnApplyIsMovedBack)
{
    entries({ "a", "b" });
    names("x\ny\n");
    vuvavir::BatchObserver observer;
    observer.afterMove = [this](size_t k) {
        if (k != 0)
            return;
        ::rename((folder() + "/b").constData(), (root.path("b-moved")).constData());
        testsupport::writeFile(folder() + "/b", "stranger");
    };
    const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), {}, nullptr, observer);
    EXPECT_EQ(r.status, Status::Skipped);
    EXPECT_EQ(r.done, 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_THAT(r.skipped[0].reason.toStdString(), HasSubstr("moved back"));
    EXPECT_THAT(state(), ElementsAre("b:stranger", "x:a"));
    // Undo puts a back and leaves the stranger; the listed b is no longer in the folder.
    const BatchReport back = vuvavir::undoBatch(folder());
    EXPECT_EQ(back.done, 1u);
    ASSERT_EQ(back.skipped.size(), 1u);
    EXPECT_THAT(back.skipped[0].reason.toStdString(), HasSubstr("no longer in the folder"));
    EXPECT_THAT(state(), ElementsAre("a:a", "b:stranger"));
}

// A large batch looks at its entries on a thread of its own, a little before and after each
// move: an apply killed part-way is resumed, and a stranger put in place of an entry while an
// undo or an apply runs is still found and moved back, whenever the look was taken.
TEST_F(RecoveryTest, ALargeBatchFindsStrangersItsLooksAheadMissed)
{
    const QByteArray f = folder() + '/';
    // After move `step`, the entry at `name` is moved away and a stranger put there. The first
    // move waits a while, so that the lookout has looked ahead at every name by then (a move
    // whose look is not taken yet looks for itself, and would find the stranger without the
    // check after its move that this test is about).
    const auto strangerAt = [&](const QByteArray& name, size_t step) {
        vuvavir::BatchObserver observer;
        observer.afterMove = [&f, this, name, step](size_t k) {
            if (k == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (k != step)
                return;
            ::rename((f + name).constData(), root.path("away").constData());
            testsupport::writeFile(f + name, "stranger");
        };
        return observer;
    };
    numbered(300);
    killedApply({}, 150);
    expectAllDone(vuvavir::resumeBatch(folder()));
    EXPECT_EQ(listNames(folder()).size(), 300u);
    EXPECT_EQ(testsupport::readFile(f + "n299"), "e299");

    // The undo moves the last entry back first: by its 200th move, the lookout has long looked
    // ahead at n050, 49 moves later, and the stranger put there then is found after its move
    // and moved back.
    const BatchReport back = vuvavir::undoBatch(folder(), strangerAt("n050", 200));
    EXPECT_EQ(back.status, Status::Skipped);
    EXPECT_EQ(back.done, 299u);
    ASSERT_EQ(back.skipped.size(), 1u);
    EXPECT_EQ(back.skipped[0].oldBytes, "n050");
    EXPECT_EQ(testsupport::readFile(f + "n050"), "stranger");
    EXPECT_NE(::access((f + "e050").constData(), F_OK), 0);
    EXPECT_EQ(testsupport::readFile(f + "e051"), "e051");

    clear();
    ::unlink(root.path("away").constData());
    numbered(300);
    const BatchReport r
        = vuvavir::applyBatch(folder(), namesPath(), {}, nullptr, strangerAt("e001", 0));
    EXPECT_EQ(r.status, Status::Skipped);
    EXPECT_EQ(r.done, 299u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].oldBytes, "e001");
    EXPECT_THAT(r.skipped[0].reason.toStdString(), HasSubstr("moved back"));
    EXPECT_EQ(testsupport::readFile(f + "e001"), "stranger");
    EXPECT_NE(::access((f + "n001").constData(), F_OK), 0);
}

// An entry gone from its new name before the lookout checks it notes no identity: not even the
// line that a check of some 4096 moves before left in the slot its answer takes.
TEST_F(RecoveryTest, AnEntryGoneBeforeItsCheckNotesNoIdentity)
{
    numbered(4300);
    vuvavir::BatchObserver observer;
    observer.afterMove = [this](size_t k) {
        if (k == 4160) // just after the lookout was woken for the checks before it
            ::unlink((folder() + "/n4160").constData());
    };
    EXPECT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}, nullptr, observer).done, 4300u);
    std::set<QByteArray> noted;
    for (const QByteArray& line : testsupport::readFile(journalPath()).split('\n')) {
        if (line.startsWith("i ")) {
            EXPECT_TRUE(noted.insert(line.split(' ')[1]).second) << line.toStdString();
        }
    }
    EXPECT_EQ(noted.size(), 4299u);
}

// A large reordered batch mixes swaps, whose names two moves share and which are carried as
// they come, with plain moves, which the lookout looks at: killed part-way, it is resumed, then
// undone, and every entry ends where it should.
TEST_F(RecoveryTest, ALargeBatchOfSwapsAndPlainMovesIsResumedAndUndone)
{
    QByteArray list;
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (int n = 0; n < 300; ++n) {
        const QByteArray name = "e" + QByteArray::number(n).rightJustified(3, '0');
        entries({ name });
        before.push_back(name.toStdString() + ':' + name.toStdString());
    }
    for (int n = 0; n < 300; ++n) {
        // The first hundred swap in pairs; the others get new names.
        const int other = n < 100 ? n ^ 1 : n;
        const QByteArray name
            = (n < 100 ? "e" : "n") + QByteArray::number(other).rightJustified(3, '0');
        list += name + '\n';
        after.push_back(name.toStdString() + ":e" + std::to_string(1000 + n).substr(1));
    }
    std::sort(after.begin(), after.end());
    names(list);
    killedApply({ 0, true }, 200);
    if (::testing::Test::HasFatalFailure())
        return;
    expectAllDone(vuvavir::resumeBatch(folder()));
    EXPECT_EQ(state(), after);
    const BatchReport back = vuvavir::undoBatch(folder());
    expectAllDone(back);
    EXPECT_EQ(back.done, 300u);
    EXPECT_EQ(state(), before);
}

// A journal is outside input: a damaged or forged one, or one that is no file, is refused with a
// line that names it and the way out; once it is moved away, apply works again.
TEST_F(RecoveryTest, AJournalThatCannotBeTrustedIsRefusedWithItsWayOut)
{
    struct Case {
        const char* label;
        std::function<void(const QByteArray& journal)> spoil;
        const char* said;
    };
    const Case cases[] = {
        { "a flipped byte",
            [](const QByteArray& path) {
                QByteArray bytes = testsupport::readFile(path);
                const qsizetype at = bytes.indexOf("\ns ") + 4;
                bytes[at] = char(bytes[at] ^ 0x04);
                testsupport::writeFile(path, bytes);
            },
            "checksum" },
        { "a slash in a name",
            [this](const QByteArray&) {
                struct stat st { };
                ::stat((folder() + "/b").constData(), &st);
                rewriteLine("s " + QByteArray::number(qulonglong(st.st_ino)),
                    "s " + QByteArray::number(qulonglong(st.st_ino)) + " b ..%2Fescaped");
            },
            "not one entry" },
        { "a FIFO",
            [](const QByteArray& path) {
                ::unlink(path.constData());
                ::mkfifo(path.constData(), 0600);
            },
            "not a regular file" },
        { "a link to /dev/zero",
            [](const QByteArray& path) {
                ::unlink(path.constData());
                ::symlink("/dev/zero", path.constData());
            },
            "link" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clear();
        entries({ "a", "b" });
        names("x\ny\n");
        killedApply({}, 0);
        const QByteArray path = journalPath();
        ASSERT_FALSE(path.isEmpty());
        c.spoil(path);
        for (const BatchReport& r :
            { vuvavir::resumeBatch(folder()), vuvavir::undoBatch(folder()) }) {
            EXPECT_EQ(r.status, Status::Refused);
            EXPECT_THAT(said(r), HasSubstr(path.toStdString()));
            EXPECT_THAT(said(r), HasSubstr(c.said));
            EXPECT_THAT(said(r), HasSubstr("move it out of the state folder"));
        }
        const Plan plan = vuvavir::planBatch(folder(), namesPath(), {});
        EXPECT_EQ(plan.refusal, Plan::Refusal::JournalUnusable);
        EXPECT_THAT(said(plan), HasSubstr("move it away"));
        EXPECT_THAT(state(), ElementsAre("b:b", "x:a"));
        ASSERT_EQ(::rename(path.constData(), root.path("kept.journal").constData()), 0);
        names("p\nq\n");
        EXPECT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
        EXPECT_THAT(state(), ElementsAre("p:b", "q:a"));
        ::unlink(root.path("kept.journal").constData());
    }
}

// The reader tells what is wrong with a journal as facts, whatever language it is worded in
// later: for a damaged one, the line and what is damaged there; read from its end, the state's
// own problems.
TEST_F(RecoveryTest, TheReaderSaysWhereAndHowAJournalIsDamaged)
{
    using Kind = vuvavir::journal::Problem::Kind;
    using Damage = vuvavir::journal::Problem::Damage;
    entries({ "a", "b" });
    names("x\ny\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    const QByteArray path = journalPath();
    const QList<QByteArray> lines = testsupport::readFile(path).split('\n');
    // 1 head, 2 batch, 3 folder, 4 mount, 5 created, 6 options, 7 steps, 8-9 moves, 10 begin,
    // 11-12 identities, 13 finished
    ASSERT_EQ(lines.size(), 14); // and the empty piece after the last line feed
    ASSERT_TRUE(lines[12].startsWith("finished "));
    struct Case {
        const char* label;
        int at; // the line (from 1) replaced by `text`, or that `text` goes before with `insert`
        QByteArray text;
        bool insert;
        Damage damage;
        size_t line; // where the reader finds it damaged
        Kind fromEnd; // what reading the state from the end finds wrong
    };
    const Case cases[] = {
        { "a flipped byte in a move", 8,
            lines[7].left(4) + char(lines[7][4] ^ 0x04) + lines[7].mid(5), false, Damage::Checksum,
            8, Kind::None },
        { "a move line of another kind after a sound one", 9, sealed("t 1 b y").chopped(1), false,
            Damage::NotMove, 9, Kind::None },
        { "an options line of another kind", 6, sealed("frobs literal=0 reorder=0").chopped(1),
            false, Damage::OptionsLine, 6, Kind::None },
        { "a line of no known kind", 13, sealed("wobble 1").chopped(1), true, Damage::UnknownLine,
            13, Kind::None },
        { "no journal's head", 1, "vuvavir-journal 7", false, Damage::NotJournal, 1,
            Kind::NotJournal },
        { "a damaged end", 13, "finished 00000000", false, Damage::Checksum, 13,
            Kind::DamagedNearEnd },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QList<QByteArray> spoilt = lines;
        if (c.insert)
            spoilt.insert(c.at - 1, c.text);
        else
            spoilt[c.at - 1] = c.text;
        ASSERT_TRUE(testsupport::writeFile(path, spoilt.join('\n')));
        vuvavir::journal::Problem problem;
        EXPECT_FALSE(vuvavir::journal::read(path, &problem).has_value());
        EXPECT_EQ(problem.kind, Kind::Damaged);
        EXPECT_EQ(problem.damage, c.damage);
        EXPECT_EQ(problem.line, c.line);
        vuvavir::journal::Problem fromEnd;
        const auto state = vuvavir::journal::stateOf(path, &fromEnd);
        EXPECT_EQ(fromEnd.kind, c.fromEnd);
        EXPECT_EQ(state.has_value(), c.fromEnd == Kind::None);
    }
    ASSERT_TRUE(testsupport::writeFile(path, lines.join('\n'))); // as it was, for later tests
    vuvavir::journal::Problem missing;
    EXPECT_FALSE(vuvavir::journal::read(root.path("none.journal"), &missing).has_value());
    EXPECT_EQ(missing.kind, Kind::Unopened);
    EXPECT_EQ(missing.error, ENOENT);
}

// A journal of many moves is read in parts at once: it reads as it was written, and a damage is
// still told at its first line, wherever the parts are cut and whatever follows it.
TEST_F(RecoveryTest, AJournalOfManyMovesReadsWholeAndTellsItsFirstDamage)
{
    using Damage = vuvavir::journal::Problem::Damage;
    constexpr int kMoves = 30000;
    constexpr int kNoted = kMoves / 2;
    const auto number = [](int n) { return QByteArray::number(n); };
    QList<QByteArray> lines { "vuvavir-journal 2", "batch 20261226-000000-1", "folder 1 2 /x",
        "mount 3 ef53", "created 1", "options literal=0 reorder=0", "steps " + number(kMoves) };
    const int firstMove = int(lines.size()) + 1; // line numbers count from 1
    for (int k = 0; k < kMoves; ++k)
        lines.append(
            "s " + number(1000 + k) + (k % 2 ? ":9" : "") + " f" + number(k) + " t%25" + number(k));
    lines.append("begin");
    const int firstNoted = int(lines.size()) + 1;
    for (int k = 0; k < kNoted; ++k)
        lines.append("i " + number(k) + " 5." + number(k) + " 100000");
    lines.append("i 0 5.9 100000"); // noted again: the later stands
    lines.append("undo");
    for (QByteArray& line : lines)
        line = sealed(line).chopped(1);
    const QByteArray path = root.path("many.journal");
    const auto written = [&](const QList<QByteArray>& these) {
        return testsupport::writeFile(path, these.join('\n') + '\n');
    };

    ASSERT_TRUE(written(lines));
    const auto j = vuvavir::journal::read(path);
    ASSERT_TRUE(j.has_value());
    ASSERT_EQ(j->moves.size(), size_t(kMoves));
    EXPECT_EQ(j->state, vuvavir::journal::State::Undoing);
    int wrong = 0;
    for (int k = 0; k < kMoves; ++k) {
        const auto& m = j->moves[size_t(k)];
        const bool noted = k < kNoted;
        wrong += m.inode != std::uint64_t(1000 + k) || m.device != (k % 2 ? 9U : 1U)
            || m.from != "f" + number(k) || m.to != "t%" + number(k) || m.identity.hasBirth != noted
            || m.identity.birthNanoseconds
                != std::uint32_t(k == 0 ? 9
                        : noted         ? k
                                        : 0)
            || m.identity.type != (noted ? 0100000U : 0U);
    }
    EXPECT_EQ(wrong, 0);

    struct Case {
        const char* label;
        std::vector<int> flipped; // lines (from 1) with a byte changed
        QByteArray replacing; // sealed in place of the first flipped line instead, if not empty
        Damage damage;
        int line;
    };
    const Case cases[] = {
        { "a move near the end of the moves", { firstMove + kMoves - 2 }, {}, Damage::Checksum,
            firstMove + kMoves - 2 },
        { "moves damaged far apart: the earlier one",
            { firstMove + kMoves * 3 / 4, firstMove + kMoves / 4 + 1 }, {}, Damage::Checksum,
            firstMove + kMoves / 4 + 1 },
        { "a move, and an identity after the moves", { firstNoted + 5, firstMove + kMoves - 1 }, {},
            Damage::Checksum, firstMove + kMoves - 1 },
        { "an identity alone", { firstNoted + 7 }, {}, Damage::Checksum, firstNoted + 7 },
        { "an identity near the end", { firstNoted + kNoted - 3 }, {}, Damage::Checksum,
            firstNoted + kNoted - 3 },
        { "a name with a slash in a late move", { firstMove + kMoves * 5 / 6 }, "s 7 a%2Fb c",
            Damage::MoveName, firstMove + kMoves * 5 / 6 },
        { "an identity of a move that is not there, and a flipped move before it",
            { firstNoted + 3, firstMove + kMoves / 2 }, "i " + number(kMoves) + " - 100000",
            Damage::Checksum, firstMove + kMoves / 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QList<QByteArray> spoilt = lines;
        for (const int at : c.flipped)
            spoilt[at - 1][2] = char(spoilt[at - 1][2] ^ 0x04);
        if (!c.replacing.isEmpty())
            spoilt[c.flipped.front() - 1] = sealed(c.replacing).chopped(1);
        ASSERT_TRUE(written(spoilt));
        vuvavir::journal::Problem problem;
        EXPECT_FALSE(vuvavir::journal::read(path, &problem).has_value());
        EXPECT_EQ(problem.damage, c.damage);
        EXPECT_EQ(problem.line, size_t(c.line));
    }
    // Cut within the moves: told at the last whole line.
    ASSERT_TRUE(written(lines.mid(0, firstMove - 1 + kMoves * 2 / 3)));
    vuvavir::journal::Problem cut;
    EXPECT_FALSE(vuvavir::journal::read(path, &cut).has_value());
    EXPECT_EQ(cut.damage, Damage::EndsWithinMoves);
    EXPECT_EQ(cut.line, size_t(firstMove - 1 + kMoves * 2 / 3));
}

// A journal of the first format (no checksums, no identities) is resumed and undone by inode.
TEST_F(RecoveryTest, AJournalOfTheFirstFormatIsStillResumedAndUndone)
{
    entries({ "a", "b" });
    names("x\ny\n");
    killedApply({}, 0);
    const auto journal = vuvavir::journal::read(journalPath());
    ASSERT_TRUE(journal.has_value());
    QByteArray old = "vuvavir-journal 1\nbatch " + journal->batch + "\nfolder "
        + QByteArray::number(qulonglong(journal->folderDevice)) + ' '
        + QByteArray::number(qulonglong(journal->folderInode))
        + " /x\ncreated 1\n"
          "options literal=0 reorder=0\nsteps 2\n";
    for (const auto& m : journal->moves)
        old += "s " + QByteArray::number(qulonglong(m.inode)) + ' ' + m.from.toByteArray() + ' '
            + m.to.toByteArray() + '\n';
    old += "begin\nfini"; // a marker cut short
    ASSERT_TRUE(testsupport::writeFile(journalPath(), old));

    expectAllDone(vuvavir::resumeBatch(folder()));
    EXPECT_THAT(state(), ElementsAre("x:a", "y:b"));
    EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Finished);
    expectAllDone(vuvavir::undoBatch(folder()));
    EXPECT_THAT(state(), ElementsAre("a:a", "b:b"));
    EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Undone);
}

// A marker that cannot be written is an error that says what state the batch is in, and a later
// marker starts on a line of its own; an undo that cannot record its start moves nothing.
TEST_F(RecoveryTest, AMarkerThatCannotBeWrittenIsAnError)
{
    entries({ "a", "b" });
    names("x\ny\n");
    killedApply({}, 0);
    // The resume cannot record that it starts: nothing moves.
    EXPECT_EQ(withJournalCapped([&] { return int(vuvavir::resumeBatch(folder()).status); }), 1);
    EXPECT_THAT(state(), ElementsAre("b:b", "x:a"));
    expectAllDone(vuvavir::resumeBatch(folder()));

    // An apply whose end is lost: exit 1, the batch counts as interrupted.
    clear();
    entries({ "a", "b" });
    const int status = withJournalCapped([&] {
        vuvavir::BatchObserver observer;
        observer.afterMove = [&](size_t k) {
            if (k != 0)
                return;
            struct stat st { };
            ::stat(journalPath().constData(), &st);
            const rlimit limit { rlim_t(st.st_size), rlim_t(st.st_size) };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), {}, nullptr, observer);
        return r.unrecorded && said(r).find("counts as interrupted") != std::string::npos ? 42 : 0;
    });
    EXPECT_EQ(status, 42);
    EXPECT_THAT(state(), ElementsAre("x:a", "y:b"));
    EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);
    expectAllDone(vuvavir::resumeBatch(folder()));
    EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Finished);
    EXPECT_TRUE(vuvavir::journal::read(journalPath()).has_value());
}

// A state folder on a file system that is full takes no journal, and the apply moves nothing.
TEST_F(RecoveryTest, AFullStateFolderTakesNoBatch)
{
    entries({ "a" });
    names("b\n");
    ASSERT_TRUE(root.mkdir("state"));
    if (::mount("tmpfs", root.path("state").constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount here: " << std::strerror(errno);
    const Unmount unmount { root.path("state") };
    ASSERT_TRUE(root.mkdir("state/vuvavir"));
    ::chmod(root.path("state/vuvavir").constData(), 0700);
    // Fill it.
    const int fd = ::open(root.path("state/filler").constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) { }
    ::close(fd);
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", root.path("state"));
    const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), {});
    qputenv("XDG_STATE_HOME", saved);
    EXPECT_EQ(r.status, Status::Refused);
    EXPECT_THAT(said(r), HasSubstr(root.path("state/vuvavir").toStdString()));
    EXPECT_THAT(said(r), HasSubstr(std::strerror(ENOSPC)));
    EXPECT_THAT(state(), ElementsAre("a:a"));
}

// The state folder must be the user's own and closed to others; apply and check refuse otherwise,
// naming the folder and the cause.
TEST_F(RecoveryTest, AStateFolderThatIsNotTheUsersOwnIsRefused)
{
    entries({ "a" });
    names("b\n");
    struct Case {
        const char* label;
        std::function<void(const QByteArray& state)> make;
        const char* cause;
    };
    const Case cases[] = {
        { "a file", [](const QByteArray& s) { testsupport::writeFile(s, "x"); },
            "is not a folder" },
        { "a link",
            [this](const QByteArray& s) {
                root.mkdir("elsewhere");
                ::symlink(root.path("elsewhere").constData(), s.constData());
            },
            "is a link" },
        { "writable by others",
            [](const QByteArray& s) {
                ::mkdir(s.constData(), 0700);
                ::chmod(s.constData(), 0777);
            },
            "others can write to it" },
        { "another user's",
            [](const QByteArray& s) {
                ::mkdir(s.constData(), 0700);
                if (::chown(s.constData(), 65534, 65534) != 0)
                    ::chmod(s.constData(), 0700);
            },
            "belongs to another user" },
    };
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray base = root.path("state" + QByteArray::number(++n));
        ASSERT_TRUE(root.mkdir("state" + QByteArray::number(n)));
        c.make(base + "/vuvavir");
        struct stat st { };
        if (std::string(c.label) == "another user's"
            && (::stat((base + "/vuvavir").constData(), &st) != 0 || st.st_uid == ::geteuid()))
            continue; // cannot give a folder away here
        qputenv("XDG_STATE_HOME", base);
        const BatchReport r = vuvavir::applyBatch(folder(), namesPath(), {});
        const Plan plan = vuvavir::planBatch(folder(), namesPath(), {});
        qputenv("XDG_STATE_HOME", saved);
        EXPECT_EQ(r.status, Status::Refused);
        EXPECT_THAT(said(r), HasSubstr((base + "/vuvavir").toStdString()));
        EXPECT_THAT(said(r), HasSubstr(c.cause));
        EXPECT_EQ(plan.refusal, Plan::Refusal::JournalUnusable);
        EXPECT_EQ(plan.why, r.why);
        EXPECT_THAT(state(), ElementsAre("a:a"));
    }
}

// A move without RENAME_NOREPLACE is made in two steps; a kill between them leaves the entry under
// two names (link, then unlink) or an empty claim at its new name (claim, then rename). Resume and
// undo clear what their own move left, and nothing else.
TEST_F(RecoveryTest, AMoveCutShortBetweenItsTwoStepsLeavesNoDebris)
{
    using Way = vuvavir::detail::Mover::Way;
    for (const Way way : { Way::HardLink, Way::ClaimThenRename }) {
        for (const bool resume : { true, false }) {
            SCOPED_TRACE(std::string(way == Way::HardLink ? "link, " : "claim, ")
                + (resume ? "resume" : "undo"));
            clear();
            entries({ "a", "b", "c" });
            names("x\ny\nz\n");
            vuvavir::BatchObserver observer;
            observer.way = way;
            int step = 0;
            observer.betweenSteps = [&step] {
                if (++step == 2)
                    ::raise(SIGKILL);
            };
            killedApply({}, observer);
            const std::vector<std::string> cut = way == Way::HardLink
                ? std::vector<std::string> { "b:b", "c:c", "x:a", "y:b" }
                : std::vector<std::string> { "b:b", "c:c", "x:a", "y:" };
            EXPECT_EQ(state(), cut);
            ASSERT_TRUE(testsupport::writeFile(folder() + "/unrelated", ""));
            const BatchReport r
                = resume ? vuvavir::resumeBatch(folder()) : vuvavir::undoBatch(folder());
            expectAllDone(r);
            const std::vector<std::string> expected = resume
                ? std::vector<std::string> { "unrelated:", "x:a", "y:b", "z:c" }
                : std::vector<std::string> { "a:a", "b:b", "c:c", "unrelated:" };
            EXPECT_EQ(state(), expected);
        }
    }
}

// A reordered swap whose freed name another program takes meanwhile leaves its entry under the
// temporary name: the batch stays open, says so, and resume finishes it once the name is free.
TEST_F(RecoveryTest, AnEntryLeftUnderAHiddenNameKeepsTheBatchOpen)
{
    for (const bool resume : { true, false }) {
        SCOPED_TRACE(resume ? "resume" : "undo");
        clear();
        entries({ "a", "b" });
        names("b\na\n");
        vuvavir::BatchObserver observer;
        // a goes to a temporary name, b to a; then b's name, freed, is taken (and a's old name,
        // which b now has, is held).
        observer.afterMove = [this](size_t k) {
            if (k == 1)
                testsupport::writeFile(folder() + "/b", "intruder");
        };
        const BatchReport r
            = vuvavir::applyBatch(folder(), namesPath(), { 0, true }, nullptr, observer);
        EXPECT_EQ(r.status, Status::Skipped);
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_THAT(r.skipped[0].reason.toStdString(), HasSubstr("hidden name .vuvavir-"));
        EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);
        const Plan plan = vuvavir::planBatch(folder(), namesPath(), {});
        EXPECT_EQ(plan.refusal, Plan::Refusal::Unfinished);
        EXPECT_TRUE(plan.why.hiddenName.startsWith(".vuvavir-"));
        EXPECT_THAT(said(plan), HasSubstr("hidden name .vuvavir-"));
        // Still held: the entry stays hidden, and the batch open.
        const BatchReport still = vuvavir::resumeBatch(folder());
        EXPECT_EQ(still.status, Status::Skipped);
        EXPECT_THAT(vuvavir::hiddenNoteText(still.hidden, still.why.folderPath).toStdString(),
            HasSubstr("vuvavir resume"));
        EXPECT_EQ(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);

        ASSERT_EQ(::unlink((folder() + "/b").constData()), 0);
        const BatchReport done
            = resume ? vuvavir::resumeBatch(folder()) : vuvavir::undoBatch(folder());
        expectAllDone(done);
        const std::vector<std::string> expected = resume
            ? std::vector<std::string> { "a:b", "b:a" }
            : std::vector<std::string> { "a:a", "b:b" };
        EXPECT_EQ(state(), expected);
        EXPECT_NE(vuvavir::lastBatchOf(folder()), vuvavir::LastBatch::Interrupted);
    }
}

// The state read from a journal's end, a block at a time, is the one that reading it whole gives,
// wherever the lines fall against the blocks.
TEST_F(RecoveryTest, TheStateReadFromTheEndIsTheStateOfTheWholeJournal)
{
    QByteArray list;
    for (int i = 0; i < 300; ++i) {
        entries({ "e" + QByteArray::number(i) });
        list += "n" + QByteArray::number(i) + '\n';
    }
    names(list);
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    const QByteArray path = journalPath();
    const QByteArray base = testsupport::readFile(path);
    ASSERT_GT(base.size(), 20000);
    for (int pad = 0; pad < 120; ++pad) {
        SCOPED_TRACE(pad);
        // "done" lines after the end marker, which the reader passes over, more than a block.
        QByteArray bytes = base;
        for (int n = 0; n < 1500; ++n)
            bytes += sealed("done " + QByteArray::number(n));
        bytes += sealed("done " + QByteArray(pad, '7'));
        ASSERT_TRUE(testsupport::writeFile(path, bytes));
        vuvavir::journal::Problem problem;
        EXPECT_EQ(vuvavir::journal::stateOf(path, &problem), vuvavir::journal::State::Finished)
            << vuvavir::journalProblemText(problem).toStdString();
        ASSERT_TRUE(vuvavir::journal::read(path, &problem).has_value())
            << vuvavir::journalProblemText(problem).toStdString();
    }
}

// exFAT through FUSE, where the image can be made and mounted: case-only renames (which the
// file system takes for the same name) work and are undone, empty entries included (no claim of
// a move is mistaken for them); after a remount, whose entries get new numbers, undo refuses and
// says why instead of taking other entries for them; and a state folder there, where neither
// RENAME_NOREPLACE nor links work, takes journals.
TEST_F(RecoveryTest, CaseOnlyRenamesRemountsAndAStateFolderOnExfatThroughFuse)
{
    const QByteArray image = root.path("exfat.img");
    ASSERT_TRUE(testsupport::writeFile(image, {}));
    ASSERT_EQ(::truncate(image.constData(), off_t(32) << 20), 0);
    if (std::system(("mkfs.exfat '" + image + "' >/dev/null 2>&1").constData()) != 0)
        GTEST_SKIP() << "mkfs.exfat is not installed";
    const QByteArray device = root.path("loop");
    if (std::system(
            ("losetup -f --show '" + image + "' > '" + device + "' 2>/dev/null").constData())
        != 0)
        GTEST_SKIP() << "no loop devices here";
    const QByteArray loop = testsupport::readFile(device).trimmed();
    struct Detach {
        QByteArray loop;
        ~Detach() { (void)std::system(("losetup -d '" + loop + "' 2>/dev/null").constData()); }
    } detach { loop };
    const QByteArray mount
        = "mount.exfat-fuse -o umask=077 '" + loop + "' '" + folder() + "' >/dev/null 2>&1";
    if (std::system(mount.constData()) != 0)
        GTEST_SKIP() << "cannot mount exFAT through FUSE here";
    const Unmount unmount { folder() };
    ASSERT_TRUE(testsupport::writeFile(folder() + "/IMG_1", ""));
    ASSERT_TRUE(testsupport::writeFile(folder() + "/IMG_2", "two"));
    names("img_1\nimg_2\n");
    EXPECT_EQ(vuvavir::planBatch(folder(), namesPath(), {}).renamed, 2u);
    expectAllDone(vuvavir::applyBatch(folder(), namesPath(), {}));
    EXPECT_THAT(state(), ElementsAre("img_1:", "img_2:two"));
    expectAllDone(vuvavir::undoBatch(folder()));
    EXPECT_THAT(state(), ElementsAre("IMG_1:", "IMG_2:two"));

    expectAllDone(vuvavir::applyBatch(folder(), namesPath(), {}));
    ASSERT_EQ(::umount(folder().constData()), 0) << std::strerror(errno);
    // The file system's process lets the device go a moment after the unmount.
    bool mounted = false;
    for (int attempt = 0; attempt < 50 && !mounted; ++attempt) {
        mounted = std::system(mount.constData()) == 0;
        if (!mounted)
            ::usleep(100000);
    }
    ASSERT_TRUE(mounted);
    const BatchReport r = vuvavir::undoBatch(folder());
    EXPECT_EQ(r.status, Status::Refused);
    EXPECT_THAT(said(r), HasSubstr("mounted again"));
    EXPECT_THAT(state(), ElementsAre("img_1:", "img_2:two"));

    // A state folder there, which refuses RENAME_NOREPLACE and links, as NFS may, still takes
    // journals.
    ASSERT_TRUE(root.mkdir("other"));
    ASSERT_TRUE(testsupport::writeFile(root.path("other/a"), "a"));
    names("b\n");
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", folder() + "/state");
    const BatchReport applied = vuvavir::applyBatch(root.path("other"), namesPath(), {});
    const BatchReport undone = vuvavir::undoBatch(root.path("other"));
    qputenv("XDG_STATE_HOME", saved);
    expectAllDone(applied);
    expectAllDone(undone);
    EXPECT_THAT(listNames(root.path("other")), ElementsAre("a"));
}

// Pruning removes a damaged journal older than 30 days like an ended one, the temporary journal
// of a batch killed before it published its journal, and the lock files of folders without
// journals; a recent damaged journal stays for the user to look at.
TEST_F(RecoveryTest, PruningRemovesOldDamageTemporaryJournalsAndStaleLocks)
{
    const auto stateFolder = vuvavir::journal::stateFolder(true);
    ASSERT_TRUE(stateFolder.has_value());
    const QByteArray oldDamaged = *stateFolder + "/1-7-00000000ffffffff-00000000.journal";
    const QByteArray newDamaged = *stateFolder + "/1-8-7fffffffffffffff-00000000.journal";
    const QByteArray temporary = *stateFolder + "/.1-9-0000000000000001-00000000.journal.tmp";
    const QByteArray staleLock = *stateFolder + "/1-a-lock";
    for (const QByteArray& p : { oldDamaged, newDamaged, temporary, staleLock })
        ASSERT_TRUE(testsupport::writeFile(p, "vuvavir-journal 2 00000000\nnot a journal\n"));
    entries({ "a" });
    names("b\n");
    ASSERT_EQ(vuvavir::applyBatch(folder(), namesPath(), {}).status, Status::Done);
    EXPECT_NE(::access(oldDamaged.constData(), F_OK), 0);
    EXPECT_EQ(::access(newDamaged.constData(), F_OK), 0);
    EXPECT_NE(::access(temporary.constData(), F_OK), 0);
    EXPECT_NE(::access(staleLock.constData(), F_OK), 0);
    ::unlink(newDamaged.constData());
}

} // namespace
