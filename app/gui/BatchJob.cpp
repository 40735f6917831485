/*
 * Runs one batch on a worker thread and hands its outcome back to the thread the job lives on. The
 * worker writes the report and the plan as plain members, which are read only after it has ended;
 * the two counters are atomic because they are read meanwhile. The thread's end leads to finish(),
 * which sends the last progress, then the result, and then lets the job go.
 */
#include "BatchJob.h"

#include <QElapsedTimer>
#include <QThread>

namespace vuvavir {

namespace {

constexpr qint64 kProgressPeriod = 100; // ms between two progress signals

} // namespace

BatchJob::BatchJob(Kind kind, QByteArray folderPath, QByteArray namesPath, BatchOptions options,
    std::shared_ptr<const Plan> shown, QObject* parent)
    : QObject(parent)
    , kind_(kind)
    , folderPath_(std::move(folderPath))
    , namesPath_(std::move(namesPath))
    , options_(options)
    , shown_(std::move(shown))
{
    if (kind_ == Kind::Apply && shown_)
        total_ = shown_->steps.size();
}

BatchJob::~BatchJob()
{
    if (thread_) {
        // Disconnected first, so that the thread's end no longer calls finish(); then waited for,
        // since run() uses this object's members.
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
    }
}

void BatchJob::start()
{
    if (thread_)
        return;
    thread_ = QThread::create([this] { run(); });
    connect(thread_, &QThread::finished, this, &BatchJob::finish);
    thread_->start();
}

void BatchJob::run()
{
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    BatchObserver observer;
    // The counters change at every call, the signal is held back: with calls every 30 ms, the
    // first goes out at 120 ms.
    observer.progress = [this, &sinceSignal](size_t moved, size_t planned) {
        total_.store(planned, std::memory_order_relaxed);
        done_.store(moved, std::memory_order_relaxed);
        if (sinceSignal.elapsed() >= kProgressPeriod) {
            sinceSignal.restart();
            emit progressed(moved, planned); // queued to the job's own thread
        }
    };
    observer.afterMove = afterMove_;
    switch (kind_) {
    case Kind::Apply:
        report_ = applyBatch(folderPath_, namesPath_, options_, shown_.get(), observer);
        break;
    case Kind::Undo:
        report_ = undoBatch(folderPath_, observer);
        break;
    case Kind::Resume:
        report_ = resumeBatch(folderPath_, observer);
        break;
    }
    last_ = lastBatchOf(folderPath_);
    if (kind_ != Kind::Apply && !namesPath_.isEmpty())
        planAfter_ = std::make_shared<Plan>(planBatch(folderPath_, namesPath_, options_));
    // Every planned move has been tried.
    done_.store(total_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void BatchJob::finish()
{
    // The finished signal is sent just before the thread really ends, and it must have ended
    // before it is deleted.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    emit progressed(processedAmount(), totalAmount());
    emit result(this);
    // Deferred, so that the job is still there for the receivers of the result.
    deleteLater();
}

} // namespace vuvavir
