// An area of the window that takes a file or folder dragged from the file manager. While a drag
// with file locations hovers, it draws a double outline in the highlight colour; a drop puts the
// first location into its path control, which it owns, and sends that control's action.
#pragma once

#include <QWidget>

class QLabel;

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

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlighted_ = false;
    PathControl* destination_ = nullptr;
};

} // namespace vuvavir
