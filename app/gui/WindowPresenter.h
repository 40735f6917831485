// What the window shows, without the window: the folder and the names file it is given, the plan
// of the preview, one status sentence with what it offers, and the batches it runs. It holds no
// widget; the controller (AppDelegate) feeds it the locations and shows what its signals say.
//
//     WindowPresenter presenter;
//     connect(&presenter, &WindowPresenter::statusChanged, label, ...);
//     presenter.setLocations(folderPath, namesPath);
//     presenter.updatePreview();   // pairsShown or textShown, statusChanged, offersChanged
//     presenter.continue_();       // runningChanged(true), sheet…, batchFinished
//
// A batch runs as a BatchJob. After a quarter of a second without an end it asks for the progress
// sheet (sheetShown) and then tells its progress ("Renaming 45,056 of 100,000…"); when it ends the
// status says what became of it and offers what follows.
#pragma once

#include "BatchJob.h"
#include "Offers.h"

#include "core/Batch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace vuvavir {

class WindowPresenter : public QObject {
    Q_OBJECT
public:
    explicit WindowPresenter(QObject* parent = nullptr);
    // Waits for a batch that is still running.
    ~WindowPresenter() override;

    // The locations of the folder and of the names file, as native paths; either may be absent.
    void setLocations(std::optional<QByteArray> folderPath, std::optional<QByteArray> namesPath);
    const std::optional<QByteArray>& folderPath() const { return folder_; }
    const std::optional<QByteArray>& namesPath() const { return names_; }
    // 0 orders names numerically, any other value literally.
    int literalSearchOption() const { return literal_; }
    void setLiteralSearchOption(int option) { literal_ = option; }

    bool isRunning() const { return job_ != nullptr; }
    // The plan that the preview shows; null before the first preview.
    const Plan* shownPlan() const { return shown_.get(); }
    QString status() const { return status_; }
    Offers offers() const { return offers_; }
    // The pairs left as they were, one "old => new: why" line each, and what the list is.
    QString detailsText() const { return details_; }
    QString detailsIntro() const { return detailsIntro_; }

    // A seam for tests: called after every move of a batch, on the thread that makes the moves.
    void setAfterMoveForTesting(std::function<void(size_t step)> afterMove)
    {
        afterMove_ = std::move(afterMove);
    }

public slots:
    // Plans the preview for the locations given; leaves what is shown when one is missing.
    void updatePreview();
    // Carries out the plan shown, or beeps once and says why.
    void continue_();
    void undo();
    void resume();

signals:
    // The preview is the pairs of this plan (at least one pair).
    void pairsShown(std::shared_ptr<const vuvavir::Plan> plan);
    // The preview is a text that is not pairs: the count mismatch, or why there is no plan.
    void textShown(const QString& text);
    void statusChanged(const QString& text, const QString& details);
    void offersChanged(vuvavir::Offers offers);
    // Sent with each beep, so that a refusal can be observed.
    void beeped();
    void runningChanged(bool running);
    // The progress sheet: shown with its title, its detail line, taken away.
    void sheetShown(const QString& title);
    void sheetProgress(const QString& text);
    void sheetHidden();
    // A batch has ended and its outcome is in the status.
    void batchFinished();

private:
    // Shows a plan made for the locations given: its pairs or its text, status and offers.
    void show(std::shared_ptr<const Plan> plan);
    void start(BatchJob::Kind kind);
    void showSheet();
    void showProgress(size_t done, size_t total);
    void finish(BatchJob* job);
    void report(const BatchJob& job);
    void refuse(const QString& text, const QString& details = QString());
    void setStatus(const QString& text, const QString& details = QString());
    void offer(Offers offers);
    Offers offersFor(
        const QByteArray& folderPath, LastBatch last, const Plan* plan = nullptr) const;

    std::optional<QByteArray> folder_;
    std::optional<QByteArray> names_;
    int literal_ = 0;
    std::shared_ptr<const Plan> shown_;
    QString status_;
    Offers offers_;
    QPointer<BatchJob> job_;
    QTimer sheetTimer_;
    bool sheetShown_ = false;
    QString progressShown_;
    QByteArray undoFolder_; // the folder of this window's last batch, which Undo takes back
    QString details_;
    QString detailsIntro_;
    std::function<void(size_t)> afterMove_;
};

} // namespace vuvavir
