// The presenter without a window: what its signals say for a preview, a refusal and a batch.
#include "gui/WindowPresenter.h"
#include "gui/BatchJob.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>
#include <QSignalSpy>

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
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), u"Directory has 2 files but file lists 3 names."_s);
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

} // namespace
