// An area of the window that takes a file or folder dragged from the file manager. At rest it
// shows a quiet dashed outline; while a drag that it takes hovers over it (its title, its hint or
// its path control alike) it draws a double outline in the highlight colour. A drop puts the first
// location into its path control, which it owns, and sends that control's action.
//
// It takes what its path control is for (a folder for a folder control, anything else for a file
// control); without a path control it takes any local file.
#pragma once

#include <QWidget>

class QMimeData;

namespace vuvavir {

class PathControl;

class DragDestinationView : public QWidget {
    Q_OBJECT
public:
    explicit DragDestinationView(QWidget* parent = nullptr);

    bool highlighted() const { return highlighted_; }
    // Only stores the value; the drag handlers ask for the redraw.
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    PathControl* destinationPathControl() const { return destination_; }
    // The view takes ownership: the control becomes its child (it may already be one).
    void setDestinationPathControl(PathControl* control);

    // Whether a drag with this data is one the area takes.
    bool takes(const QMimeData* data) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void highlight(bool on);

    bool highlighted_ = false;
    PathControl* destination_ = nullptr;
};

} // namespace vuvavir
