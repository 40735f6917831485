#include "DragDestinationView.h"

#include "PathControl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace vuvavir {

namespace {

// Whether the drag offers file names: at least one location of a local item.
bool offersFileNames(const QMimeData* data)
{
    if (!data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

} // namespace

DragDestinationView::DragDestinationView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void DragDestinationView::setDestinationPathControl(PathControl* control)
{
    destination_ = control;
    if (control && control->parentWidget() != this && !isAncestorOf(control))
        control->setParent(this);
}

void DragDestinationView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!offersFileNames(event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    setHighlighted(true);
    update();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDestinationView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setHighlighted(false);
    update();
    event->accept();
}

void DragDestinationView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!data->hasUrls() || data->urls().isEmpty()) {
        event->ignore();
        return;
    }
    if (destination_) {
        destination_->setURL(data->urls().front());
        destination_->sendAction();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop is complete: the highlight goes.
    setHighlighted(false);
    update();
}

void DragDestinationView::paintEvent(QPaintEvent*)
{
    if (!highlighted_)
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidthF(1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Two square outlines: one along the edge and one a point inside it. A cosmetic 1-pixel pen
    // on the pixel centres draws exactly the outermost pixels of each rectangle.
    const QRectF bounds = QRectF(rect());
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
}

} // namespace vuvavir
