// The presenter without a window: what its signals say for a preview, a refusal and a batch.
#include "gui/WindowPresenter.h"
#include "gui/BatchJob.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using testsupport::listNames;
using vuvavir::BatchJob;
using vuvavir::Offers;
using vuvavir::Plan;
using vuvavir::WindowPresenter;

namespace {

constexpr int patience = 20000; // ms: a bound for waits that end far sooner

class WindowPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.mkdir("photos"));
        for (const char* n : { "IMG_10.jpg", "IMG_9.jpg" })
            ASSERT_TRUE(root.touch(QByteArray("photos/") + n));
        ASSERT_TRUE(root.touch("names.txt", "first.jpg\nsecond.jpg\n"));
        ASSERT_TRUE(root.touch("three.txt", "a\nb\nc\n"));
        ASSERT_TRUE(root.mkdir("state"));
        ::setenv("XDG_STATE_HOME", root.path("state").constData(), 1);
    }
    // The folder "many" of `count` files and the names file "many.txt" for them.
    void makeMany(int count)
    {
        ASSERT_TRUE(root.mkdir("many"));
        QByteArray names;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(root.touch("many/file" + QByteArray::number(i)));
            names += "renamed" + QByteArray::number(i) + '\n';
        }
        ASSERT_TRUE(root.touch("many.txt", names));
    }
    void finishBatch()
    {
        if (!presenter.isRunning())
            return;
        QSignalSpy finished(&presenter, &WindowPresenter::batchFinished);
        ASSERT_TRUE(finished.wait(patience));
    }

    testsupport::TempFolder root;
    WindowPresenter presenter;
};

TEST_F(WindowPresenterTest, APreviewIsShownThroughSignals)
{
    QSignalSpy pairs(&presenter, &WindowPresenter::pairsShown);
    QSignalSpy texts(&presenter, &WindowPresenter::textShown);
    QSignalSpy statuses(&presenter, &WindowPresenter::statusChanged);

    // Without a names file nothing is planned.
    presenter.setLocations(root.path("photos"), std::nullopt);
    presenter.updatePreview();
    EXPECT_EQ(pairs.count() + texts.count() + statuses.count(), 0);

    presenter.setLocations(root.path("photos"), root.path("names.txt"));
    presenter.updatePreview();
    ASSERT_EQ(pairs.count(), 1);
    const auto plan = pairs.at(0).at(0).value<std::shared_ptr<const Plan>>();
    ASSERT_EQ(plan->pairs.size(), 2u);
    EXPECT_EQ(plan->pairs[0].oldText(), u"IMG_9.jpg"_s);
    EXPECT_EQ(plan.get(), presenter.shownPlan());
    EXPECT_EQ(statuses.last().at(0).toString(), u"2 entries will be renamed."_s);

    presenter.setLocations(root.path("photos"), root.path("three.txt"));
    presenter.updatePreview();
    EXPECT_EQ(texts.count(), 0);
    ASSERT_EQ(pairs.count(), 2);
    EXPECT_EQ(presenter.status(), u"Directory has 2 files but file lists 3 names."_s);
    QSignalSpy beeps(&presenter, &WindowPresenter::beeped);
    presenter.continue_();
    finishBatch();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
}

TEST_F(WindowPresenterTest, ABatchRunsOffTheMainThreadAndOffersUndo)
{
    presenter.setLocations(root.path("photos"), root.path("names.txt"));
    presenter.updatePreview();
    QSignalSpy running(&presenter, &WindowPresenter::runningChanged);
    QSignalSpy offers(&presenter, &WindowPresenter::offersChanged);
    presenter.continue_();
    EXPECT_TRUE(presenter.isRunning());
    finishBatch();
    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_EQ(presenter.status(), u"Renamed all 2 entries."_s);
    ASSERT_GE(offers.count(), 1);
    EXPECT_TRUE(offers.last().at(0).value<Offers>().undo);

    presenter.undo();
    finishBatch();
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
    EXPECT_FALSE(presenter.offers().undo);
}

// A batch whose moves were made but whose end the journal could not record is not "nothing was
// renamed": it says what was moved, that the batch counts as interrupted, and offers the way out.
TEST_F(WindowPresenterTest, ABatchWhoseEndWasNotRecordedSaysItsMovesWereMade)
{
    presenter.setLocations(root.path("photos"), root.path("names.txt"));
    presenter.updatePreview();
    presenter.setReportFilterForTesting([](vuvavir::BatchReport& r) {
        r.status = vuvavir::BatchReport::Status::Refused;
        r.refusal = Plan::Refusal::JournalUnusable;
        r.unrecorded = true;
        r.why.cause = vuvavir::RefusalFacts::Cause::EndUnrecorded;
        r.why.path = "journal";
    });
    QSignalSpy beeps(&presenter, &WindowPresenter::beeped);
    presenter.continue_();
    finishBatch();
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_EQ(presenter.status(),
        u"Renamed 2 entries, but the journal could not record the end of the batch, so it "
        u"counts as interrupted. Resume it, or undo it to put the old names back."_s);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(presenter.offers().resume);
    EXPECT_TRUE(presenter.offers().undo);
}

TEST_F(WindowPresenterTest, AJobReportsItsProgressAndItsResult)
{
    ASSERT_NO_FATAL_FAILURE(makeMany(200));
    auto* job = new BatchJob(BatchJob::Kind::Apply, root.path("many"), root.path("many.txt"));
    job->setAfterMoveForTesting(
        [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    QSignalSpy progressed(job, &BatchJob::progressed);
    QSignalSpy result(job, &BatchJob::result);
    QSignalSpy gone(job, &QObject::destroyed);
    job->start();
    EXPECT_TRUE(job->isRunning());
    ASSERT_TRUE(result.wait(patience));
    // At least one signal during the run (about 400 ms) and the last one at the end.
    ASSERT_GE(progressed.count(), 2);
    EXPECT_EQ(progressed.last().at(0).value<size_t>(), 200u);
    EXPECT_EQ(progressed.last().at(1).value<size_t>(), 200u);
    EXPECT_EQ(job->report().done, 200u);
    EXPECT_EQ(job->lastBatch(), vuvavir::LastBatch::Finished);
    // It deletes itself afterwards.
    EXPECT_TRUE(gone.wait(patience));
}

TEST_F(WindowPresenterTest, CountsAreGroupedAndEachSheetSaysWhatItsBatchDoes)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_NO_FATAL_FAILURE(makeMany(1200));
    presenter.setLocations(root.path("many"), root.path("many.txt"));
    presenter.updatePreview();
    EXPECT_EQ(presenter.status(), u"1,200 entries will be renamed."_s);

    presenter.continue_();
    finishBatch();
    EXPECT_EQ(presenter.status(), u"Renamed all 1,200 entries."_s);
    // A slow undo shows its sheet, which says that it puts names back.
    presenter.setAfterMoveForTesting(
        [](size_t) { std::this_thread::sleep_for(std::chrono::microseconds(500)); });
    QSignalSpy titles(&presenter, &WindowPresenter::sheetShown);
    QSignalSpy progress(&presenter, &WindowPresenter::sheetProgress);
    presenter.undo();
    finishBatch();
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), u"Putting the old names back"_s);
    ASSERT_GE(progress.count(), 1);
    EXPECT_THAT(progress.last().at(0).toString().toStdString(),
        ::testing::MatchesRegex("Putting back [0-9,]+ of 1,200 names\u2026"));
    EXPECT_EQ(
        presenter.status(), u"Undid the last batch: 1,200 entries have their old names again."_s);
    QLocale::setDefault(before);
}

// The names of a plan's pairs, in pair order.
std::vector<std::string> oldNames(const Plan* plan)
{
    std::vector<std::string> names;
    for (const vuvavir::PlannedPair& p : plan->pairs)
        names.push_back(p.oldText().toStdString());
    return names;
}

std::vector<std::string> newNames(const Plan* plan)
{
    std::vector<std::string> names;
    for (const vuvavir::PlannedPair& p : plan->pairs)
        names.push_back(p.newText().toStdString());
    return names;
}

TEST_F(WindowPresenterTest, AnEditThatClearsASkipIsCarriedOutAsShown)
{
    ASSERT_TRUE(root.touch("clash.txt", "first.jpg\nfirst.jpg\n"));
    presenter.setLocations(root.path("photos"), root.path("clash.txt"));
    presenter.updatePreview();
    ASSERT_EQ(presenter.shownPlan()->skipped, 1u);
    QSignalSpy edited(&presenter, &WindowPresenter::editedChanged);
    QSignalSpy pairs(&presenter, &WindowPresenter::pairsShown);

    presenter.editName(1, u"second.jpg"_s);
    EXPECT_EQ(pairs.count(), 1);
    EXPECT_EQ(presenter.shownPlan()->skipped, 0u);
    EXPECT_EQ(presenter.status(), u"2 entries will be renamed."_s);
    EXPECT_FALSE(presenter.offers().details);
    ASSERT_EQ(edited.count(), 1);
    EXPECT_TRUE(presenter.hasUnsavedEdits());

    presenter.continue_();
    finishBatch();
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("first.jpg", "second.jpg"));
    // The names file itself is as it was.
    EXPECT_EQ(testsupport::readFile(root.path("clash.txt")), "first.jpg\nfirst.jpg\n");
    EXPECT_TRUE(presenter.hasUnsavedEdits());
}

TEST_F(WindowPresenterTest, APasteFillsTheLinesFromTheCurrentOneDown)
{
    ASSERT_TRUE(root.mkdir("four"));
    for (const char* n : { "a", "b", "c", "d" })
        ASSERT_TRUE(root.touch(QByteArray("four/") + n));
    ASSERT_TRUE(root.touch("four.txt", "w\nx\ny\nz\n"));
    presenter.setLocations(root.path("four"), root.path("four.txt"));
    presenter.updatePreview();
    presenter.pasteNames(1, { u"p"_s, u"q"_s, u"r"_s });
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("w", "p", "q", "r"));
    // Lines beyond the last pair are left out rather than making the counts differ.
    presenter.pasteNames(3, { u"s"_s, u"t"_s });
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("w", "p", "q", "s"));
    // Undo takes the edits back one at a time.
    EXPECT_TRUE(presenter.undoEdit());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("w", "p", "q", "r"));
    EXPECT_TRUE(presenter.undoEdit());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("w", "x", "y", "z"));
    EXPECT_FALSE(presenter.undoEdit());
}

// An edit that touches one pair alone is checked again alone; whatever the way, the plan shown is
// the one that planning the edited names from the disk gives.
TEST_F(WindowPresenterTest, EachEditShowsThePlanOfTheEditedNames)
{
    ASSERT_TRUE(root.mkdir("five"));
    for (const char* n : { "a", "b", "c", "d", "e", ".h" })
        ASSERT_TRUE(root.touch(QByteArray("five/") + n));
    ASSERT_TRUE(root.touch("five.txt", "v\nw\nx\ny\nz\n"));
    presenter.setLocations(root.path("five"), root.path("five.txt"));
    presenter.updatePreview();
    const std::pair<size_t, const char*> edits[] = {
        { 0, "q" }, // its own pair only
        { 1, "q" }, // taken by an earlier pair
        { 2, ".h" }, // taken by an entry outside the batch
        { 3, "" }, // empty
        { 4, "e" }, // the entry's own name
        { 0, "b" }, // held by a later pair
        { 1, "k" }, // its own pair only, after skips
        { 3, "d" }, // its own pair only
        { 1, "c" }, // held by a later pair, which cannot leave: ".h" is taken
        { 2, "z" }, // that pair leaves now, but after the turn of the one that wants its name
        { 4, "a" }, // held by a pair that cannot leave, since its own new name is held
        { 0, "f" }, // that pair leaves now, and so the one that wants its name gets it
        { 1, "f" }, // taken by an earlier pair
    };
    for (const auto& [line, name] : edits) {
        SCOPED_TRACE(std::to_string(line) + " " + name);
        presenter.editName(line, QString::fromUtf8(name));
        const Plan* shown = presenter.shownPlan();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->pairs[line].newText(), QString::fromUtf8(name));
        ASSERT_TRUE(testsupport::writeFile(
            root.path("expected.txt"), presenter.editedNames().join(u'\n').toUtf8() + '\n'));
        const Plan expected = vuvavir::planBatch(root.path("five"), root.path("expected.txt"), {});
        ASSERT_EQ(shown->pairs.size(), expected.pairs.size());
        for (size_t i = 0; i < expected.pairs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown->pairs[i].oldText(), expected.pairs[i].oldText());
            EXPECT_EQ(shown->pairs[i].newText(), expected.pairs[i].newText());
            EXPECT_EQ(shown->pairs[i].fate, expected.pairs[i].fate);
            EXPECT_EQ(shown->pairs[i].reason, expected.pairs[i].reason);
        }
        EXPECT_EQ(shown->renamed, expected.renamed);
        EXPECT_EQ(shown->unchanged, expected.unchanged);
        EXPECT_EQ(shown->skipped, expected.skipped);
        std::vector<std::uint32_t> steps, expectedSteps;
        for (const vuvavir::Step& st : shown->steps)
            steps.push_back(st.pair);
        for (const vuvavir::Step& st : expected.steps)
            expectedSteps.push_back(st.pair);
        EXPECT_EQ(steps, expectedSteps);
    }
    // Continue carries out what is shown.
    presenter.continue_();
    finishBatch();
    EXPECT_THAT(listNames(root.path("five")), ElementsAre(".h", "a", "b", "d", "f", "z"));
}

// A names file is trimmed as a whole and split at every line break: an edit that it cannot hold
// as typed is shown as the file gives it back, which is what Continue reads.
TEST_F(WindowPresenterTest, AnEditTheNamesFileCannotHoldIsShownAsItReadsBack)
{
    const std::pair<size_t, const char*> edits[] = {
        { 1, "" }, // the last name, trimmed away
        { 0, " first.jpg" }, // the white space before the first name, trimmed away
        { 0, "a\u2028b" }, // a line break, which makes two names
    };
    for (const auto& [line, name] : edits) {
        SCOPED_TRACE(line);
        WindowPresenter fresh;
        fresh.setLocations(root.path("photos"), root.path("names.txt"));
        fresh.updatePreview();
        fresh.editName(line, QString::fromUtf8(name));
        ASSERT_TRUE(testsupport::writeFile(
            root.path("expected.txt"), testsupport::readFile(fresh.namesInUse().value())));
        const Plan expected
            = vuvavir::planBatch(root.path("photos"), root.path("expected.txt"), {});
        EXPECT_EQ(fresh.shownPlan()->refusal, expected.refusal);
        EXPECT_EQ(fresh.shownPlan()->nameCount, expected.nameCount);
        EXPECT_EQ(fresh.shownPlan()->pairs[0].newText(), expected.pairs[0].newText());
    }
}

TEST_F(WindowPresenterTest, TheCommandLinesOptionsShapeThePlan)
{
    ASSERT_TRUE(root.mkdir("mixed"));
    for (const char* n : { "a.jpg", "b.png", "c.jpg" })
        ASSERT_TRUE(root.touch(QByteArray("mixed/") + n));
    ASSERT_TRUE(root.touch("two.txt", "x\ny\n"));
    ASSERT_TRUE(root.touch("swap.txt", "c.jpg\nb.png\na.jpg\n"));
    presenter.setLocations(root.path("mixed"), root.path("two.txt"));
    presenter.updatePreview();
    EXPECT_EQ(presenter.shownPlan()->refusal, Plan::Refusal::CountMismatch);

    presenter.setOnlyMatching({ "*.jpg" });
    presenter.updatePreview();
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("x", "y"));
    presenter.setKeepExtension(true);
    presenter.updatePreview();
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("x.jpg", "y.jpg"));
    // A name edited as shown does not get the extension twice.
    presenter.editName(1, u"z.jpg"_s);
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("x.jpg", "z.jpg"));
    EXPECT_THAT(presenter.editedNames(), ElementsAre(u"x"_s, u"z"_s));
    EXPECT_FALSE(presenter.isLineEdited(0));
    EXPECT_TRUE(presenter.isLineEdited(1));
    // Starting from the entries takes the matching ones, without the extension added back.
    ASSERT_TRUE(presenter.startFromEntries());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("a.jpg", "c.jpg"));
    EXPECT_EQ(presenter.shownPlan()->unchanged, 2u);

    // A swap is skipped in order, and carried out with reordering.
    presenter.setOnlyMatching({});
    presenter.setKeepExtension(false);
    presenter.setLocations(root.path("mixed"), root.path("swap.txt"));
    presenter.updatePreview();
    EXPECT_EQ(presenter.shownPlan()->skipped, 2u);
    presenter.setReorder(true);
    presenter.updatePreview();
    EXPECT_EQ(presenter.shownPlan()->skipped, 0u);
    presenter.continue_();
    finishBatch();
    EXPECT_EQ(presenter.status(), u"Renamed 2 entries; 1 already had their new names."_s);
    EXPECT_THAT(listNames(root.path("mixed")), ElementsAre("a.jpg", "b.png", "c.jpg"));
}

// The engine's orders, and their reverse, pair the entries with the names in their order.
TEST_F(WindowPresenterTest, TheOrderChosenPairsTheEntries)
{
    ASSERT_TRUE(root.mkdir("sized"));
    ASSERT_TRUE(root.touch("sized/a", "abc"));
    ASSERT_TRUE(root.touch("sized/b", "a"));
    ASSERT_TRUE(root.touch("sized/c", "ab"));
    ASSERT_TRUE(root.touch("xyz.txt", "x\ny\nz\n"));
    presenter.setLocations(root.path("sized"), root.path("xyz.txt"));
    presenter.updatePreview();
    EXPECT_THAT(oldNames(presenter.shownPlan()), ElementsAre("a", "b", "c"));
    presenter.setOrder(vuvavir::Order::Size, false);
    presenter.updatePreview();
    EXPECT_THAT(oldNames(presenter.shownPlan()), ElementsAre("b", "c", "a"));
    presenter.setOrder(vuvavir::Order::Size, true);
    presenter.updatePreview();
    EXPECT_THAT(oldNames(presenter.shownPlan()), ElementsAre("a", "c", "b"));
    presenter.continue_();
    finishBatch();
    EXPECT_THAT(listNames(root.path("sized")), ElementsAre("x", "y", "z"));
    EXPECT_EQ(QFile(QString::fromUtf8(root.path("sized/z"))).size(), 1);
    // Starting from the entries takes them in the order chosen too.
    presenter.setOrder(vuvavir::Order::Size, false);
    ASSERT_TRUE(presenter.startFromEntries());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("z", "y", "x"));
    // Edits planned again in full keep the order of the sizes.
    presenter.pasteNames(0, { u"p"_s, u"q"_s });
    presenter.pasteNames(1, { u"r"_s, u"s"_s });
    EXPECT_THAT(oldNames(presenter.shownPlan()), ElementsAre("z", "y", "x"));
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("p", "r", "s"));
}

// A .csv or .tsv names file is a map of old to new names: only the entries it names take part.
TEST_F(WindowPresenterTest, APairsFileMapsOldNamesToNewOnes)
{
    ASSERT_TRUE(root.touch("photos/keep.txt"));
    ASSERT_TRUE(root.touch(
        "map.csv", "old,new\nIMG_10.jpg,ten.jpg\nIMG_9.jpg,nine.jpg\ngone.jpg,lost.jpg\n"));
    presenter.setLocations(root.path("photos"), root.path("map.csv"));
    EXPECT_TRUE(presenter.takesPairs());
    presenter.updatePreview();
    const Plan* plan = presenter.shownPlan();
    ASSERT_FALSE(plan->refused());
    EXPECT_THAT(oldNames(plan), ElementsAre("IMG_10.jpg", "IMG_9.jpg", "gone.jpg"));
    EXPECT_THAT(newNames(plan), ElementsAre("ten.jpg", "nine.jpg", "lost.jpg"));
    EXPECT_EQ(plan->skipped, 1u);
    EXPECT_EQ(plan->pairs[2].skip, vuvavir::SkipReason::NotInFolder);
    presenter.continue_();
    finishBatch();
    EXPECT_EQ(presenter.status(), u"Renamed 2 entries; 1 was skipped."_s);
    EXPECT_THAT(listNames(root.path("photos")), ElementsAre("keep.txt", "nine.jpg", "ten.jpg"));

    // A map is not edited line by line; starting from the entries leaves it for names.
    presenter.updatePreview();
    presenter.editName(0, u"other.jpg"_s);
    EXPECT_FALSE(presenter.hasUnsavedEdits());
    ASSERT_TRUE(presenter.startFromEntries());
    EXPECT_FALSE(presenter.takesPairs());
    EXPECT_EQ(presenter.shownPlan()->pairs.size(), 3u);
}

// When the counts differ the preview pairs as far as it goes and marks the rest.
TEST_F(WindowPresenterTest, AMismatchIsShownRowByRow)
{
    ASSERT_TRUE(root.touch("one.txt", "only.jpg\n"));
    struct Case {
        const char* names;
        std::vector<std::string> oldNames, newNames;
        std::vector<bool> marked;
        const char* reason; // of the last row
    };
    const Case cases[] = {
        { "three.txt", { "IMG_9.jpg", "IMG_10.jpg", "" }, { "a", "b", "c" }, { false, false, true },
            "this name has no entry: the folder has 2 entries" },
        { "one.txt", { "IMG_9.jpg", "IMG_10.jpg" }, { "only.jpg", "" }, { false, true },
            "this entry has no name: the names file lists 1 name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        presenter.setLocations(root.path("photos"), root.path(c.names));
        presenter.updatePreview();
        const Plan* plan = presenter.shownPlan();
        ASSERT_EQ(plan->refusal, Plan::Refusal::CountMismatch);
        EXPECT_EQ(presenter.status().left(14), u"Directory has "_s);
        std::vector<std::string> oldNames;
        std::vector<bool> marks;
        for (const vuvavir::PlannedPair& p : plan->pairs) {
            oldNames.push_back(p.oldText().toStdString());
            marks.push_back(p.fate == vuvavir::PlannedPair::Fate::Skip);
        }
        EXPECT_EQ(oldNames, c.oldNames);
        EXPECT_EQ(newNames(plan), c.newNames);
        EXPECT_EQ(marks, c.marked);
        EXPECT_EQ(plan->pairs.back().reason, QString::fromUtf8(c.reason));
        // Nothing is carried out.
        presenter.continue_();
        finishBatch();
        EXPECT_THAT(listNames(root.path("photos")), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
    }

    // A name without an entry can be edited, and stays marked.
    presenter.setLocations(root.path("photos"), root.path("three.txt"));
    presenter.updatePreview();
    ASSERT_TRUE(presenter.isLineEditable(2));
    presenter.editName(2, u"d"_s);
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("a", "b", "d"));
    EXPECT_EQ(presenter.shownPlan()->pairs[2].fate, vuvavir::PlannedPair::Fate::Skip);
    EXPECT_FALSE(presenter.isLineEdited(1));
    EXPECT_TRUE(presenter.isLineEdited(2));
    // An entry without a name gets one, which ends the mismatch.
    presenter.setLocations(root.path("photos"), root.path("one.txt"));
    presenter.updatePreview();
    presenter.editName(1, u"two.jpg"_s);
    const Plan* plan = presenter.shownPlan();
    ASSERT_FALSE(plan->refused());
    EXPECT_THAT(newNames(plan), ElementsAre("only.jpg", "two.jpg"));
    EXPECT_EQ(presenter.status(), u"2 entries will be renamed."_s);
    EXPECT_FALSE(presenter.isLineEdited(0));
    EXPECT_TRUE(presenter.isLineEdited(1));
    // Undone, it is the mismatch again.
    EXPECT_TRUE(presenter.undoEdit());
    EXPECT_EQ(presenter.shownPlan()->refusal, Plan::Refusal::CountMismatch);
    EXPECT_EQ(presenter.editedNames(), QStringList { u"only.jpg"_s });
}

// The rows of an unfinished batch are its journal's moves, which Resume and Undo carry out as
// they are: they are not edited.
TEST_F(WindowPresenterTest, TheRowsOfAnUnfinishedBatchAreNotEdited)
{
    struct Interrupted { };
    vuvavir::BatchObserver observer;
    observer.afterMove = [](size_t) { throw Interrupted {}; };
    try {
        (void)vuvavir::applyBatch(
            root.path("photos"), root.path("names.txt"), {}, nullptr, observer);
    } catch (const Interrupted&) {
    }
    presenter.setLocations(root.path("photos"), root.path("names.txt"));
    presenter.updatePreview();
    const Plan* plan = presenter.shownPlan();
    ASSERT_EQ(plan->refusal, Plan::Refusal::Unfinished);
    EXPECT_THAT(oldNames(plan), ElementsAre("IMG_9.jpg", "IMG_10.jpg"));
    EXPECT_THAT(newNames(plan), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_EQ(plan->renamed, 1u);
    EXPECT_FALSE(presenter.isLineEditable(1));
    QSignalSpy beeps(&presenter, &WindowPresenter::beeped);
    presenter.editName(1, u"other.jpg"_s);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(presenter.status().toStdString(), ::testing::HasSubstr("resume or undo"));
    EXPECT_FALSE(presenter.hasUnsavedEdits());
    EXPECT_EQ(presenter.shownPlan(), plan);
}

// A plan refused before any pairing shows why, in the preview as in the status line.
TEST_F(WindowPresenterTest, APlanRefusedBeforePairingShowsWhy)
{
    const std::pair<const char*, const char*> cases[] = {
        { "photos", "missing.txt" },
        { "gone", "names.txt" },
    };
    for (const auto& [folder, names] : cases) {
        SCOPED_TRACE(names);
        QSignalSpy pairs(&presenter, &WindowPresenter::pairsShown);
        QSignalSpy texts(&presenter, &WindowPresenter::textShown);
        presenter.setLocations(root.path(folder), root.path(names));
        presenter.updatePreview();
        EXPECT_EQ(pairs.count(), 0);
        ASSERT_EQ(texts.count(), 1);
        EXPECT_EQ(texts.at(0).at(0).toString(), presenter.status());
        EXPECT_THAT(presenter.status().toStdString(), ::testing::StartsWith("Cannot "));
        EXPECT_FALSE(presenter.isLineEditable(0));
    }
}

// Names that cannot be written are not taken: no undo step, the plan as it was, a status saying
// why.
TEST_F(WindowPresenterTest, NamesThatCannotBeWrittenLeaveNoUndoStep)
{
    presenter.setLocations(root.path("photos"), root.path("names.txt"));
    presenter.updatePreview();
    presenter.editName(0, u"one.jpg"_s);
    const QByteArray scratch = presenter.namesInUse().value();
    ASSERT_NE(scratch, root.path("names.txt"));
    // The edited names' file cannot be written: a folder stands in its place.
    ASSERT_TRUE(QFile::remove(QFile::decodeName(scratch)));
    ASSERT_EQ(::mkdir(scratch.constData(), 0700), 0);
    QSignalSpy beeps(&presenter, &WindowPresenter::beeped);
    presenter.editName(1, u"two.jpg"_s);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(presenter.status().toStdString(),
        ::testing::StartsWith("Could not keep the edited names in a temporary file: "));
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("one.jpg", "second.jpg"));
    EXPECT_THAT(presenter.editedNames(), ElementsAre(u"one.jpg"_s, u"second.jpg"_s));
    presenter.pasteNames(0, { u"x"_s, u"y"_s });
    EXPECT_EQ(beeps.count(), 2);
    // Nor is a file saved where it cannot be.
    EXPECT_FALSE(presenter.saveNames(root.path("missing/saved.txt")));
    EXPECT_TRUE(presenter.hasUnsavedEdits());
    EXPECT_EQ(presenter.namesPath(), root.path("names.txt"));
    // Once it can be written again, the one undo step left takes back the first edit.
    ASSERT_EQ(::rmdir(scratch.constData()), 0);
    EXPECT_TRUE(presenter.undoEdit());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_FALSE(presenter.undoEdit());
}

// With the extensions kept, the entries' names are taken without the extension that the plan
// adds back: a folder has none, nor has a name that begins or ends with its only dot.
TEST_F(WindowPresenterTest, StartFromTheEntriesKeepingTheirExtensions)
{
    ASSERT_TRUE(root.mkdir("dotted"));
    ASSERT_TRUE(root.mkdir("dotted/album.2024"));
    for (const char* n : { "a.tar.gz", "plain", "trailing.", ".hidden.txt", "b.JPG" })
        ASSERT_TRUE(root.touch(QByteArray("dotted/") + n));
    presenter.setKeepExtension(true);
    presenter.setLocations(root.path("dotted"), std::nullopt);
    ASSERT_TRUE(presenter.startFromEntries());
    EXPECT_THAT(presenter.editedNames(),
        ElementsAre(u"a.tar"_s, u"album.2024"_s, u"b"_s, u"plain"_s, u"trailing."_s));
    const Plan* plan = presenter.shownPlan();
    EXPECT_THAT(
        newNames(plan), ElementsAre("a.tar.gz", "album.2024", "b.JPG", "plain", "trailing."));
    EXPECT_EQ(plan->unchanged, 5u);
    // An edit of the name shown keeps the extension once.
    presenter.editName(0, u"archive.gz"_s);
    EXPECT_EQ(presenter.shownPlan()->pairs[0].newText(), u"archive.gz"_s);
    EXPECT_EQ(presenter.editedNames().front(), u"archive"_s);
    EXPECT_EQ(
        presenter.status(), u"1 entry will be renamed. 4 entries already have their new names."_s);
}

TEST_F(WindowPresenterTest, StartFromTheEntriesThenSaveAndReload)
{
    // No names file at all.
    presenter.setLocations(root.path("photos"), std::nullopt);
    ASSERT_TRUE(presenter.startFromEntries());
    EXPECT_THAT(newNames(presenter.shownPlan()), ElementsAre("IMG_9.jpg", "IMG_10.jpg"));
    EXPECT_EQ(
        presenter.status(), u"Every entry already has its new name; nothing will be renamed."_s);
    presenter.editName(0, u"IMG_09.jpg"_s);
    EXPECT_EQ(presenter.status(), u"1 entry will be renamed. 1 entry already has its new name."_s);

    QSignalSpy saved(&presenter, &WindowPresenter::namesSaved);
    const QByteArray path = root.path("saved.txt");
    EXPECT_TRUE(presenter.isLineEdited(0)); // no names file: every line is unsaved
    ASSERT_TRUE(presenter.saveNames(path));
    EXPECT_FALSE(presenter.isLineEdited(0));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toByteArray(), path);
    EXPECT_FALSE(presenter.hasUnsavedEdits());
    EXPECT_EQ(testsupport::readFile(path), "IMG_09.jpg\nIMG_10.jpg\n");
    EXPECT_EQ(presenter.namesPath(), path);

    // The saved file is a names file like any other.
    WindowPresenter other;
    other.setLocations(root.path("photos"), path);
    other.updatePreview();
    EXPECT_EQ(newNames(other.shownPlan()), newNames(presenter.shownPlan()));
    // Without a folder there is nothing to start from.
    other.setLocations(std::nullopt, std::nullopt);
    EXPECT_FALSE(other.startFromEntries());
}

} // namespace
