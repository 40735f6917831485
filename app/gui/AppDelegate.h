// The window's controller: takes the folder and the names file from the two path controls, asks
// the rename engine for the preview and shows it, and applies the renames on "continue".
#pragma once

#include "DragDestinationView.h"
#include "PathControl.h"
#include "PreviewView.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vuvavir {



class AppDelegate : public QObject, public PathControlDelegate {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);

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

    // Creates the services object and ties each drop area to its path control.
    void applicationDidFinishLaunching();

    // Takes a drop on a path control: a folder on the folder control, anything but a folder on
    // the names-file control; any other control takes any location.
    bool pathControlAcceptDrop(PathControl* control, const QMimeData* data) override;

public slots:
    void choose(QObject* sender = nullptr);
    void cancel(QObject* sender = nullptr);
    // "continue": renames, or beeps once when the engine refuses.
    void continue_(QObject* sender = nullptr);
    // Shows the engine's preview text; leaves the view as it is when a location is missing.
    void updatePreview();

signals:
    // Sent with each beep, so that a refusal can be observed.
    void beeped();

private:
    void beep();

    QWidget* window_ = nullptr;
    PreviewView* textView_ = nullptr;
    QPointer<PathControl> dirPathControl_;
    QPointer<PathControl> txtPathControl_;
    int literalSearchOption_ = 0;
    QPointer<DragDestinationView> dirDragView_;
    QPointer<DragDestinationView> txtDragView_;
};

} // namespace vuvavir
