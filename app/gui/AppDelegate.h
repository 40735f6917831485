// The window's controller: takes the folder and the names file from the two path controls, asks
// the engine for the plan and shows it (the pairs, the ones that would be skipped, one status
// line), and on "continue" carries out exactly the plan shown, off the main thread.
//
// A batch (an apply, an undo or a resume) runs on a thread of its own. While it runs the window
// says so through `runningChanged` (the window disables its controls), and after a quarter of a
// second it shows the progress sheet with "Renaming N of M…". When it ends, the status line says
// what became of it and offers what follows: the skipped pairs ("Details…"), Undo, or Resume and
// Undo for a batch that did not finish.
#pragma once

#include "DragDestinationView.h"
#include "PathControl.h"
#include "PreviewView.h"
#include "StatusLine.h"

#include "core/Batch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace vuvavir {

class AppDelegate : public QObject, public PathControlDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    // Waits for a batch that is still running.
    ~AppDelegate() override;

    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }
    PreviewView* textView() const { return textView_; }
    void setTextView(PreviewView* view) { textView_ = view; }
    PathControl* dirPathControl() const { return dirPathControl_; }
    void setDirPathControl(PathControl* control) { dirPathControl_ = control; }
    PathControl* txtPathControl() const { return txtPathControl_; }
    void setTxtPathControl(PathControl* control) { txtPathControl_ = control; }
    // 0 orders names numerically, any other value literally.
    int literalSearchOption() const { return literalSearchOption_; }
    void setLiteralSearchOption(int option) { literalSearchOption_ = option; }
    DragDestinationView* dirDragView() const { return dirDragView_; }
    void setDirDragView(DragDestinationView* view) { dirDragView_ = view; }
    DragDestinationView* txtDragView() const { return txtDragView_; }
    void setTxtDragView(DragDestinationView* view) { txtDragView_ = view; }
    StatusLine* statusLine() const { return statusLine_; }
    void setStatusLine(StatusLine* line) { statusLine_ = line; }

    // Creates the services object and ties each drop area to its path control.
    void applicationDidFinishLaunching();

    // Takes a drop on a path control: a folder on the folder control, anything but a folder on
    // the names-file control; any other control takes any location.
    bool pathControlAcceptDrop(PathControl* control, const QMimeData* data) override;

    // Whether a batch is running.
    bool isRunning() const { return job_ != nullptr; }
    // The plan that the preview shows; null before the first preview.
    const Plan* shownPlan() const { return shown_.get(); }
    // The pairs that the last batch left as they were, one "old => new: why" line each.
    QString detailsText() const { return details_; }

    // A seam for tests: called after every move of a batch, on the thread that makes the moves,
    // so that a test can slow the moves down and watch the window meanwhile.
    void setAfterMoveForTesting(std::function<void(size_t step)> afterMove)
    {
        afterMove_ = std::move(afterMove);
    }

public slots:
    void choose(QObject* sender = nullptr);
    void cancel(QObject* sender = nullptr);
    // "continue": carries out the plan shown, or beeps once and says why when there is none or
    // the disk no longer gives the same pairing.
    void continue_(QObject* sender = nullptr);
    // Shows the engine's preview text, marks and status; leaves the view as it is when a
    // location is missing.
    void updatePreview();
    // Gives the entries of the folder's last batch their old names back.
    void undo();
    // Finishes the folder's interrupted batch.
    void resume();
    // Lists the pairs that the last batch skipped, with why, in a window of its own.
    void showDetails();

signals:
    // Sent with each beep, so that a refusal can be observed.
    void beeped();
    // A batch starts (true) or has ended (false).
    void runningChanged(bool running);
    // A batch has ended and its outcome is in the status line.
    void batchFinished();

private:
    enum class Kind { Apply, Undo, Resume };
    struct Job;

    void beep();
    void start(Kind kind);
    void showSheet();
    void showProgress();
    void finish();
    void report(const Job& job);
    void refuse(const QString& text, const QString& details = QString());
    // What the status line offers for a folder whose last batch is in `last`; a shown plan tells
    // itself whether that batch is unfinished.
    StatusLine::Offers offersFor(
        const QByteArray& folderPath, LastBatch last, const Plan* plan = nullptr) const;
    void setStatus(const QString& text, const QString& details = QString());
    std::optional<QByteArray> folderPath() const;
    std::optional<QByteArray> namesPath() const;

    QWidget* window_ = nullptr;
    PreviewView* textView_ = nullptr;
    QPointer<PathControl> dirPathControl_;
    QPointer<PathControl> txtPathControl_;
    int literalSearchOption_ = 0;
    QPointer<DragDestinationView> dirDragView_;
    QPointer<DragDestinationView> txtDragView_;
    QPointer<StatusLine> statusLine_;

    std::shared_ptr<const Plan> shown_;
    std::shared_ptr<Job> job_;
    QThread* thread_ = nullptr;
    QTimer sheetTimer_;
    QTimer progressTimer_;
    bool sheetShown_ = false;
    QString progressShown_;
    QByteArray undoFolder_; // the folder of this window's last batch, which Undo takes back
    QString details_;
    QString detailsIntro_;
    std::function<void(size_t)> afterMove_;
};

} // namespace vuvavir
