// One batch of the window (an apply, an undo or a resume), run on a thread of its own and
// reported by signals, in the manner of a desktop job: start it, watch `progressed`, and read its
// report when `result` arrives.
//
//     auto* job = new BatchJob(BatchJob::Kind::Undo, folderPath);
//     connect(job, &BatchJob::progressed, this, [](size_t done, size_t total) { ... });
//     connect(job, &BatchJob::result, this, [](BatchJob* job) { show(job->report()); });
//     job->start();
//
// The signals arrive on the thread the job belongs to (the main thread), `progressed` at most
// every 100 ms. A job deletes itself after `result`; deleting a job that
// still runs waits for it, since stopping a batch half-way would leave one to resume.
#pragma once

#include "core/Batch.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace vuvavir {

class BatchJob : public QObject {
    Q_OBJECT
public:
    enum class Kind { Apply, Undo, Resume };

    // An apply carries out `shown` when it is given (and refuses when the disk no longer gives
    // its pairing); undo and resume need the folder only.
    BatchJob(Kind kind, QByteArray folderPath, QByteArray namesPath = {}, BatchOptions options = {},
        std::shared_ptr<const Plan> shown = nullptr, QObject* parent = nullptr);
    ~BatchJob() override;

    Kind kind() const { return kind_; }
    const QByteArray& folderPath() const { return folderPath_; }
    const QByteArray& namesPath() const { return namesPath_; }
    bool isRunning() const { return thread_ != nullptr; }

    // The moves made and planned so far; the total is known before the first move for an apply of
    // a shown plan, otherwise once the batch has read its plan or journal.
    size_t processedAmount() const { return done_.load(std::memory_order_relaxed); }
    size_t totalAmount() const { return total_.load(std::memory_order_relaxed); }

    // Valid once `result` has been sent.
    const BatchReport& report() const { return report_; }
    LastBatch lastBatch() const { return last_; }
    // For an undo or a resume given a names file: the preview's plan of the folder as the batch
    // left it, made on the job's thread so that showing it does not plan on the main thread.
    std::shared_ptr<const Plan> planAfter() const { return planAfter_; }

    // A seam for tests: called after every move, on the job's thread.
    void setAfterMoveForTesting(std::function<void(size_t step)> afterMove)
    {
        afterMove_ = std::move(afterMove);
    }

public slots:
    void start();

signals:
    void progressed(size_t done, size_t total);
    void result(vuvavir::BatchJob* job);

private:
    void run();
    void finish();

    Kind kind_;
    QByteArray folderPath_;
    QByteArray namesPath_;
    BatchOptions options_;
    std::shared_ptr<const Plan> shown_;
    std::function<void(size_t)> afterMove_;
    QThread* thread_ = nullptr;

    std::atomic<size_t> done_ { 0 };
    std::atomic<size_t> total_ { 0 };
    // Written by the job's thread before it ends; read only after.
    BatchReport report_;
    LastBatch last_ = LastBatch::None;
    std::shared_ptr<const Plan> planAfter_;
};

} // namespace vuvavir
