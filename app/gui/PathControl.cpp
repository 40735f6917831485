#include "PathControl.h"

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

PathControl::PathControl(Kind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , icon_(new QLabel(this))
    , name_(new QLabel(this))
    , chooseButton_(new QPushButton(tr("Choose…"), this))
{
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon_->setFixedSize(iconSize, iconSize);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(icon_);
    layout->addWidget(name_, 1);
    layout->addWidget(chooseButton_);
    chooseButton_->setAccessibleName(kind == Kind::Folder ? tr("Choose folder") : tr("Choose names file"));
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
                                              tr("Text files (*.txt);;All files (*)"));
    if (chosen.isEmpty())
        return;
    setURL(QUrl::fromLocalFile(chosen));
    sendAction();
}

void PathControl::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void PathControl::dropEvent(QDropEvent* event)
{
    if (delegate_ && delegate_->pathControlAcceptDrop(this, event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PathControl::refresh()
{
    if (!url_) {
        name_->setText(placeholder_);
        name_->setEnabled(false);
        name_->setToolTip(QString());
        icon_->setPixmap(QPixmap());
        return;
    }
    const QString full = vexmor::path(*url_);
    const QFileInfo info(full);
    name_->setEnabled(true);
    name_->setText(vexmor::lastPathComponent(*url_));
    name_->setToolTip(full);
    const QIcon icon = QFileIconProvider().icon(info);
    icon_->setPixmap(icon.pixmap(icon_->size()));
}

} // namespace vuvavir
