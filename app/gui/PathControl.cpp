/*
 * Shows one location as an icon with an elided name, and takes a new one from a file dialog or a
 * drop. refresh() derives the whole display from the stored location and placeholder, so a change
 * to either has to end in it. A choice in the dialog is stored before the action goes out; a drop
 * is left to the delegate. Setting the location from code emits nothing.
 */
#include "PathControl.h"

#include "Colors.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace vuvavir {

// A label that shows as much of its text as fits, eliding the middle; screen readers get the
// whole text.
class PathControl::NameLabel : public QLabel {
public:
    explicit NameLabel(QWidget* parent)
        : QLabel(parent)
    {
        // Without the ignored width, the text would set the label's least width: a long name would
        // push the layout wide and never be elided.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A file name may hold characters that look like markup; they are shown as they are.
        setTextFormat(Qt::PlainText);
    }

    QString fullText() const { return full_; }
    void setFullText(const QString& text)
    {
        full_ = text;
        setAccessibleName(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        const QString shown
            = fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width());
        // A changed text makes the label ask for a new layout, so an equal one is not set again on
        // a resize.
        if (shown != text())
            setText(shown);
    }

    QString full_;
};

QString wrappedPath(const QString& path, qsizetype width)
{
    // With a width of 0 the inner loop below would take nothing off a long piece and never end.
    width = std::max<qsizetype>(width, 1);
    QStringList lines;
    QString current;
    qsizetype at = 0;
    while (at < path.size()) {
        // The next piece: up to and including the next slash.
        const qsizetype slash = path.indexOf(u'/', at);
        const qsizetype end = slash < 0 ? path.size() : slash + 1;
        QString piece = path.mid(at, end - at);
        at = end;
        if (!current.isEmpty() && current.size() + piece.size() > width) {
            lines.append(current);
            current.clear();
        }
        // `current` is empty whenever this loop runs, so the cut parts keep their order; the
        // remainder starts the next line.
        while (piece.size() > width) {
            lines.append(piece.left(width));
            piece.remove(0, width);
        }
        current += piece;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines.join(u'\n');
}

PathControl::PathControl(Kind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , icon_(new QLabel(this))
    , name_(new NameLabel(this))
    , chooseButton_(new QPushButton(tr("Choose…"), this))
{
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon_->setFixedSize(iconSize, iconSize);
    name_->setPalette(withQuietText(name_->palette(), QPalette::Window));
    layout->addWidget(icon_);
    layout->addWidget(name_, 1);
    layout->addWidget(chooseButton_);
    chooseButton_->setAccessibleName(
        kind == Kind::Folder ? tr("Choose folder") : tr("Choose names file"));
    // The label of the control names it for the keyboard (Alt+F, Alt+N): the focus goes to the
    // button that chooses.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(chooseButton_);
    connect(chooseButton_, &QPushButton::clicked, this, &PathControl::choose);
    refresh();
}

void PathControl::setURL(const std::optional<QUrl>& url)
{
    url_ = url;
    refresh();
}

void PathControl::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    refresh();
}

QString PathControl::shownName() const
{
    return name_->fullText();
}

bool PathControl::isForLocation(const QUrl& url) const
{
    if (!url.isLocalFile())
        return false;
    return vexmor::fileIsDirectory(url) == (kind_ == Kind::Folder);
}

void PathControl::sendAction()
{
    emit action(this);
}

void PathControl::choose()
{
    const QString start = url_ ? vexmor::path(*url_) : QString();
    QString chosen;
    if (kind_ == Kind::Folder)
        chosen = QFileDialog::getExistingDirectory(this, tr("Choose the Folder to Rename"), start);
    else
        chosen = QFileDialog::getOpenFileName(this, tr("Choose the Names File"), start,
            tr("Names files (*.txt *.csv *.tsv);;All files (*)"));
    if (chosen.isEmpty())
        return;
    // The location is set first, so that receivers of the action read the new one from url().
    setURL(QUrl::fromLocalFile(chosen));
    sendAction();
}

void PathControl::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Only the first URL of a drag is judged. Unless the drag is accepted here, no drop event
    // follows.
    if (data->hasUrls() && !data->urls().isEmpty() && isForLocation(data->urls().front()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PathControl::dropEvent(QDropEvent* event)
{
    if (delegate_ && delegate_->pathControlAcceptDrop(this, event->mimeData())) {
        // A copy, whatever the source proposed: after a move the source might remove its original.
        // Without a delegate the drop is refused.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PathControl::refresh()
{
    if (!url_) {
        name_->setForegroundRole(QPalette::PlaceholderText);
        name_->setFullText(placeholder_);
        // The tooltip, description and icon of an earlier location would otherwise stay beside the
        // placeholder.
        name_->setToolTip(QString());
        name_->setAccessibleDescription(QString());
        icon_->setPixmap(QPixmap());
        return;
    }
    const QString full = vexmor::path(*url_);
    const QFileInfo info(full);
    name_->setForegroundRole(QPalette::WindowText);
    name_->setFullText(vexmor::lastPathComponent(*url_));
    name_->setToolTip(wrappedPath(full));
    name_->setAccessibleDescription(full);
    const QIcon icon = QFileIconProvider().icon(info);
    icon_->setPixmap(icon.pixmap(icon_->size()));
}

} // namespace vuvavir
