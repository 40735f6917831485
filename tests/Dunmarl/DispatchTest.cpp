/*
 * Checks the functions that run a task on the main thread or on the global thread pool: at once,
 * after a delay, or while the caller waits. Main-thread tasks need a running event loop, so the
 * tests keep it turning with qWaitFor until the work has reported back. Results cross threads
 * through atomics, or through plain variables read only after a join or a waiting call.
 */
#include "Dunmarl/Dispatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cmath>
#include <latch>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vexmor;

namespace {

// Long enough for a loaded machine; a passing test waits only as long as the work takes.
constexpr int kPatience = 20000;

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool onPoolThread()
{
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

TEST(DispatchTest, DelaysAreFormedInSinglePrecision)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // The first row shows the precision: near 1.2e10 neighbouring floats are 1024 apart, so
    // 12.345f times 1e9 lands on 12344999936, where a double product would give about 12345000267.
    // Results beyond 64 bits stop at the limits, as 1e10 seconds would be 1e19 nanoseconds, and
    // NaN counts as 0.
    const struct {
        float seconds;
        qint64 nanoseconds;
    } cases[] = {
        { 12.345f, 12344999936 },
        { 0.5f, 500000000 },
        { 0.0f, 0 },
        { -1.0f, -1000000000 },
        { 2.5e-9f, 2 }, // truncated toward zero
        { -2.5e-9f, -2 },
        { 1e10f, max }, // beyond 64 bits
        { std::numeric_limits<float>::infinity(), max },
        { -std::numeric_limits<float>::infinity(), min },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(delayNanoseconds(c.seconds), c.nanoseconds);
    }
}

TEST(DispatchTest, MainTasksFromTheMainThreadRunLaterInOrder)
{
    std::vector<int> ran;
    dispatch_async_main([&] {
        ran.push_back(1);
        // Queued while a task is being handled: it runs after this one has finished.
        dispatch_async_main([&] { ran.push_back(4); });
        ran.push_back(2);
    });
    dispatch_async_main([&] { ran.push_back(3); });
    // Even on the main thread the call only queues, so nothing has run before the event loop
    // turns.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 4; }, kPatience));
    // Task 3 was queued before the first task started and 4 only while it ran, so 3 comes first.
    EXPECT_EQ(ran, (std::vector<int> { 1, 2, 3, 4 }));
}

TEST(DispatchTest, MainTasksFromEachThreadRunOnTheMainThreadInTheirOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 300;
    std::vector<std::vector<int>> ran(threads); // touched on the main thread only
    std::atomic<int> offMain { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // The thread and loop numbers are copied because the task runs after the loop has
                // moved on; the lists and the counter outlive every task.
                dispatch_async_main([&, t, i] {
                    if (!onMainThread())
                        ++offMain;
                    ran[t].push_back(i);
                });
            }
        });
    }
    // Joining blocks the event loop, which is harmless here because the workers only queue tasks
    // and do not wait for them.
    for (auto& worker : workers)
        worker.join();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& list : ran)
                if (list.size() != perThread)
                    return false;
            return true;
        },
        kPatience));
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < threads; ++t) {
        SCOPED_TRACE(t);
        // With 300 entries in each list, sorted means the order of posting. Nothing is asked of
        // the order between threads.
        EXPECT_TRUE(std::is_sorted(ran[t].begin(), ran[t].end()));
    }
}

TEST(DispatchTest, SyncMainWaitsForTheTaskAndReleasesIt)
{
    struct Outcome {
        bool ranOnMain = false;
        bool releasedBeforeReturn = false;
        std::string error;
    };
    std::atomic<bool> finished { false };
    Outcome outcome;
    std::thread worker([&] {
        // The only strong reference moves into the task, so the weak pointer expires only when the
        // task itself has been destroyed, which must happen before the call returns.
        auto held = std::make_shared<int>(7);
        std::weak_ptr<int> watch = held;
        dispatch_sync_main(
            [&outcome, held = std::move(held)] { outcome.ranOnMain = onMainThread(); });
        outcome.releasedBeforeReturn = watch.expired();
        try {
            dispatch_sync_main([] { throw std::runtime_error("from the main thread"); });
        } catch (const std::runtime_error& e) {
            outcome.error = e.what();
        }
        finished = true;
    });
    // The event loop has to turn before the join: the worker is waiting for a task that only this
    // thread can run.
    const bool done = QTest::qWaitFor([&] { return finished.load(); }, kPatience);
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(outcome.ranOnMain);
    EXPECT_TRUE(outcome.releasedBeforeReturn);
    EXPECT_EQ(outcome.error, "from the main thread");
}

TEST(DispatchTest, SyncMainOnTheMainThreadThrowsRunsNothingAndDoesNotWait)
{
    bool ran = false;
    // The main thread would be waiting for itself, so the call must refuse instead of blocking.
    EXPECT_THROW(dispatch_sync_main([&] { ran = true; }), std::logic_error);
    EXPECT_FALSE(ran);
    // Nothing was queued either.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

TEST(DispatchTest, SyncMainFromAPoolThread)
{
    std::atomic<bool> ranOnMain { false };
    std::atomic<bool> finished { false };
    dispatch_async_back([&] {
        dispatch_sync_main([&] { ranOnMain = onMainThread(); });
        finished = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, kPatience));
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchTest, DelayedMainTasksWaitAtLeastTheirDelayAndRunInDueOrder)
{
    std::vector<std::pair<int, qint64>> ran; // which task, after how many nanoseconds
    QElapsedTimer clock;
    clock.start();
    // The longer delay is started first, so that running in due order differs from running in
    // order of the calls.
    dispatch_after_main([&] { ran.push_back({ 2, clock.nsecsElapsed() }); }, 0.12f);
    dispatch_after_main([&] { ran.push_back({ 1, clock.nsecsElapsed() }); }, 0.04f);
    bool immediate = false;
    dispatch_after_main([&] { immediate = onMainThread(); }, 0.0f);
    bool overdue = false;
    dispatch_after_main([&] { overdue = onMainThread(); }, -3.0f);
    // A delay of zero or less means due already, yet the task still runs from the event loop and
    // not inside the call.
    EXPECT_FALSE(immediate);
    EXPECT_FALSE(overdue);

    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, kPatience));
    EXPECT_TRUE(immediate);
    EXPECT_TRUE(overdue);
    EXPECT_EQ(ran[0].first, 1);
    // Only lower bounds are checked, here 0.04 s in nanoseconds; a loaded machine may run the task
    // much later.
    EXPECT_GE(ran[0].second, 40'000'000);
    EXPECT_EQ(ran[1].first, 2);
    EXPECT_GE(ran[1].second, 120'000'000);
}

TEST(DispatchTest, BackgroundTasksRunOnPoolThreads)
{
    std::atomic<int> onPool { 0 };
    std::atomic<int> done { 0 };
    constexpr int tasks = 20;
    for (int i = 0; i < tasks; ++i) {
        dispatch_async_back([&] {
            // Counted before the task reports itself done, so the pool count is complete once the
            // wait for all 20 ends.
            if (onPoolThread())
                ++onPool;
            ++done;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == tasks; }, kPatience));
    EXPECT_EQ(onPool, tasks);

    std::atomic<qint64> waited { 0 };
    std::atomic<bool> delayedOnPool { false };
    QElapsedTimer clock;
    clock.start();
    dispatch_after_back(
        [&] {
            delayedOnPool = onPoolThread();
            // Written last because a value other than 0 is the signal that ends the wait; the
            // thread check is stored by then.
            waited = clock.nsecsElapsed();
        },
        0.05f);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited != 0; }, kPatience));
    EXPECT_TRUE(delayedOnPool);
    EXPECT_GE(waited, 50'000'000);
}

TEST(DispatchTest, SyncBackWaitsReleasesAndRethrows)
{
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    bool ranOnPool = false;
    // A plain bool is enough, since the call returns only after the task has finished.
    dispatch_sync_back([&ranOnPool, held = std::move(held)] { ranOnPool = onPoolThread(); });
    EXPECT_TRUE(ranOnPool);
    EXPECT_TRUE(watch.expired());
    EXPECT_THROW(dispatch_sync_back([] { throw std::logic_error("x"); }), std::logic_error);
}

// Every worker of the pool waits for a task of the same pool at once: without a worker giving its
// place up while it waits, the inner tasks would never start.
TEST(DispatchTest, SyncBackFromEveryPoolThreadAtOnceDoesNotDeadlock)
{
    const int workers = QThreadPool::globalInstance()->maxThreadCount();
    std::latch allRunning(workers);
    std::atomic<int> inner { 0 };
    std::atomic<int> outer { 0 };
    for (int i = 0; i < workers; ++i) {
        dispatch_async_back([&] {
            // Holds each outer task until all of them are running, so the whole pool is occupied
            // before the first inner task is queued.
            allRunning.arrive_and_wait();
            dispatch_sync_back([&] { ++inner; });
            ++outer;
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return outer == workers; }, kPatience));
    EXPECT_EQ(inner, workers);
}

} // namespace
