#include "DragDestinationView.h"

#include "Colors.h"
#include "PathControl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include <optional>

namespace vuvavir {

namespace {

// The first local location the drag offers, if any.
std::optional<QUrl> firstLocalFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url;
    return std::nullopt;
}

} // namespace

DragDestinationView::DragDestinationView(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void DragDestinationView::setDestinationPathControl(PathControl* control)
{
    if (destination_)
        destination_->removeEventFilter(this);
    destination_ = control;
    if (!control)
        return;
    if (control->parentWidget() != this && !isAncestorOf(control))
        control->setParent(this);
    // A drag over the path control highlights the whole area, as one over its title does.
    control->installEventFilter(this);
}

bool DragDestinationView::takes(const QMimeData* data) const
{
    const auto url = firstLocalFile(data);
    if (!url)
        return false;
    return !destination_ || destination_->isForLocation(*url);
}

void DragDestinationView::highlight(bool on)
{
    setHighlighted(on);
    update();
}

void DragDestinationView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!takes(event->mimeData())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    highlight(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDestinationView::dragLeaveEvent(QDragLeaveEvent* event)
{
    highlight(false);
    event->accept();
}

void DragDestinationView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const auto url = firstLocalFile(data);
    if (!url || !takes(data)) {
        event->ignore();
        highlight(false);
        return;
    }
    if (destination_) {
        destination_->setURL(*url);
        destination_->sendAction();
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drop is complete: the highlight goes.
    highlight(false);
}

bool DragDestinationView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == destination_) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (isEnabled())
                highlight(takes(static_cast<QDropEvent*>(event)->mimeData()));
            break;
        case QEvent::DragLeave:
        case QEvent::Drop:
            highlight(false);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DragDestinationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    const QRectF bounds = QRectF(rect());
    if (!highlighted_) {
        // At rest: one quiet dashed outline that shows where to drop.
        QPen pen(quietOutlineColor(
            palette().color(QPalette::WindowText), palette().color(QPalette::Window)));
        pen.setStyle(Qt::DashLine);
        pen.setDashPattern({ 4, 3 });
        painter.setPen(pen);
        painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    QPen pen(palette().color(QPalette::Highlight));
    pen.setWidthF(1.0);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // Two square outlines: one along the edge and one a point inside it. A cosmetic 1-pixel pen
    // on the pixel centres draws exactly the outermost pixels of each rectangle.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.drawRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
}

} // namespace vuvavir
