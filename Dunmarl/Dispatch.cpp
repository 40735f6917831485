#include "Dispatch.h"

#include "Dunmarl/Foundation+Vexmor/internal/Logging.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace vexmor {

namespace {

using Clock = std::chrono::steady_clock;

enum class Queue { Main, Back };

// Runs the task and destroys it at once, so that whatever it holds is let go before a waiting
// caller goes on. Gives back the exception the task threw, if any.
std::exception_ptr runAndRelease(Task& task)
{
    std::exception_ptr error;
    try {
        task();
    } catch (...) {
        error = std::current_exception();
    }
    task = nullptr;
    return error;
}

void postToMain(Task task)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qCWarning(detail::lcDispatch,
            "dispatch: there is no application object to run a main-thread task; it is "
            "dropped");
        return;
    }
    // Events posted to one receiver from one thread are delivered in the order posted; a posted
    // event is never delivered inside the call that posts it.
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void startInBackground(Task task)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) {
        qCWarning(detail::lcDispatch, "dispatch: the background pool is gone; the task is dropped");
        return;
    }
    pool->start(std::move(task));
}

void submit(Queue queue, Task task)
{
    if (queue == Queue::Main)
        postToMain(std::move(task));
    else
        startInBackground(std::move(task));
}

// Waits for a task handed to another thread. A worker of the background pool gives its place in
// the pool up while it waits, so that tasks waiting for other tasks of the pool (directly or by way
// of the main thread) cannot use up all its threads and wait for each other for ever.
void waitFor(const std::future<std::exception_ptr>& finished)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const bool inPool = pool && pool->contains(QThread::currentThread());
    if (inPool)
        pool->releaseThread();
    finished.wait();
    if (inPool)
        pool->reserveThread();
}

// Rethrows what the task threw. A task that was destroyed without running (its queue went away
// first) leaves a broken promise behind, which counts as done.
void finish(std::future<std::exception_ptr>& finished)
{
    std::exception_ptr error;
    try {
        error = finished.get();
    } catch (const std::future_error&) {
        return;
    }
    if (error)
        std::rethrow_exception(error);
}

// The delayed submissions of both queues: one thread that sleeps until the earliest task is due
// and then hands it to its queue. Tasks due at the same moment are handed on in the order given.
class DelayedSubmissions {
public:
    static DelayedSubmissions& instance()
    {
        static DelayedSubmissions submissions;
        return submissions;
    }

    void add(Clock::time_point due, Queue queue, Task task)
    {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
            pending_.emplace(due, Entry { queue, std::move(task) });
        }
        changed_.notify_one();
    }

    ~DelayedSubmissions()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

private:
    DelayedSubmissions() = default;

    struct Entry {
        Queue queue;
        Task task;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (pending_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const auto first = pending_.begin();
            const Clock::time_point now = Clock::now();
            if (first->first > now) {
                // Wake up at least hourly, so that a far-off deadline never overflows the wait.
                changed_.wait_until(lock, std::min(first->first, now + std::chrono::hours(1)));
                continue;
            }
            Entry entry = std::move(first->second);
            pending_.erase(first);
            lock.unlock();
            submit(entry.queue, std::move(entry.task));
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::multimap<Clock::time_point, Entry> pending_;
    std::thread thread_;
    bool stopping_ = false;
};

void submitAfter(Queue queue, Task task, float seconds)
{
    const qint64 nanoseconds = delayNanoseconds(seconds);
    if (nanoseconds <= 0) {
        submit(queue, std::move(task));
        return;
    }
    const Clock::time_point now = Clock::now();
    const auto room
        = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::time_point::max() - now);
    const Clock::time_point due = nanoseconds >= room.count()
        ? Clock::time_point::max()
        : now + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(nanoseconds));
    DelayedSubmissions::instance().add(due, queue, std::move(task));
}

} // namespace

qint64 delayNanoseconds(float seconds)
{
    // The product is formed in single precision on purpose: 12.345 s is 12344999936 ns.
    const float product = seconds * 1e9f;
    if (std::isnan(product))
        return 0;
    constexpr float limit = 9223372036854775808.0f; // 2^63
    if (product >= limit)
        return std::numeric_limits<qint64>::max();
    if (product <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(product);
}

void dispatch_async_main(Task task)
{
    postToMain(std::move(task));
}

void dispatch_sync_main(Task task)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qCCritical(detail::lcDispatch,
            "dispatch_sync_main: there is no application object; the task is not run");
        return;
    }
    if (QThread::currentThread() == app->thread())
        throw std::logic_error(
            "dispatch_sync_main: called on the main thread, where it would wait for itself "
            "for ever; the task is not run. Run it directly when already on the main thread.");
    auto done = std::make_shared<std::promise<std::exception_ptr>>();
    std::future<std::exception_ptr> finished = done->get_future();
    postToMain([task = std::move(task), done]() mutable { done->set_value(runAndRelease(task)); });
    waitFor(finished);
    finish(finished);
}

void dispatch_after_main(Task task, float seconds)
{
    submitAfter(Queue::Main, std::move(task), seconds);
}

void dispatch_async_back(Task task)
{
    startInBackground(std::move(task));
}

void dispatch_sync_back(Task task)
{
    auto done = std::make_shared<std::promise<std::exception_ptr>>();
    std::future<std::exception_ptr> finished = done->get_future();
    startInBackground(
        [task = std::move(task), done]() mutable { done->set_value(runAndRelease(task)); });
    waitFor(finished);
    finish(finished);
}

void dispatch_after_back(Task task, float seconds)
{
    submitAfter(Queue::Back, std::move(task), seconds);
}

} // namespace vexmor
