// The window's controller: ties the window's controls to the presenter (WindowPresenter), which
// holds what the window shows. It takes the folder and the names file from the two path controls,
// and puts what the presenter says into the preview, the status line and the progress sheet.
//
// The preview is the plan's pairs (a row each, "old => new", the ones that would be skipped
// marked) or the engine's text; "continue" carries out exactly the plan shown, off the main thread
// (see WindowPresenter and BatchJob).
#pragma once

#include "DragDestinationView.h"
#include "PathControl.h"
#include "PreviewView.h"
#include "StatusLine.h"
#include "WindowPresenter.h"

#include "core/Batch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace vuvavir {

class AppDelegate : public QObject, public PathControlDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

    WindowPresenter* presenter() { return &presenter_; }

    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }
    PreviewView* textView() const { return textView_; }
    // The preview, which shows the plan's pairs as rows and marks the lines edited.
    void setTextView(PreviewView* view);
    PathControl* dirPathControl() const { return dirPathControl_; }
    void setDirPathControl(PathControl* control) { dirPathControl_ = control; }
    PathControl* txtPathControl() const { return txtPathControl_; }
    void setTxtPathControl(PathControl* control) { txtPathControl_ = control; }
    // 0 orders names numerically, any other value literally.
    int literalSearchOption() const { return presenter_.literalSearchOption(); }
    void setLiteralSearchOption(int option) { presenter_.setLiteralSearchOption(option); }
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
    bool isRunning() const { return presenter_.isRunning(); }
    // The plan that the preview shows; null before the first preview.
    const Plan* shownPlan() const { return presenter_.shownPlan(); }
    // The pairs that the last batch left as they were, one "old => new: why" line each.
    QString detailsText() const { return presenter_.detailsText(); }

    // Asked before another names file replaces names edited and not saved: true to go on (the
    // names saved or given up), false to keep them. Without it they are replaced.
    void setMayReplaceEdits(std::function<bool()> ask) { mayReplaceEdits_ = std::move(ask); }

    // A seam for tests: called after every move of a batch, on the thread that makes the moves,
    // so that a test can slow the moves down and watch the window meanwhile.
    void setAfterMoveForTesting(std::function<void(size_t step)> afterMove)
    {
        presenter_.setAfterMoveForTesting(std::move(afterMove));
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
    // Takes the entries' own names as the names to edit.
    void startFromEntries();

signals:
    // Sent with each beep, so that a refusal can be observed.
    void beeped();
    // A batch starts (true) or has ended (false).
    void runningChanged(bool running);
    // A batch has ended and its outcome is in the status line.
    void batchFinished();

private:
    // Gives the presenter the locations of the two path controls.
    void feedLocations();
    void showPairs(const std::shared_ptr<const Plan>& plan);
    void showText(const QString& text);

    QWidget* window_ = nullptr;
    PreviewView* textView_ = nullptr;
    QPointer<PathControl> dirPathControl_;
    QPointer<PathControl> txtPathControl_;
    QPointer<DragDestinationView> dirDragView_;
    QPointer<DragDestinationView> txtDragView_;
    QPointer<StatusLine> statusLine_;
    WindowPresenter presenter_;
    std::function<bool()> mayReplaceEdits_;
};

} // namespace vuvavir
