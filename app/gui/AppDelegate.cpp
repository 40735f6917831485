#include "AppDelegate.h"

#include "DragDestinationView.h"
#include "core/RenameEngine.h"

#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QMimeData>

namespace vuvavir {

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (!vexmor::vx)
        vexmor::Dunmarl::create();
    if (dirDragView_)
        dirDragView_->setDestinationPathControl(dirPathControl_);
    if (txtDragView_)
        txtDragView_->setDestinationPathControl(txtPathControl_);
}

bool AppDelegate::pathControlAcceptDrop(PathControl* control, const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return false;
    const QUrl url = data->urls().front();
    if (control == dirPathControl_) {
        if (!vexmor::fileIsDirectory(url))
            return false;
    } else if (control == txtPathControl_) {
        if (vexmor::fileIsDirectory(url))
            return false;
    }
    control->setURL(url);
    updatePreview();
    return true;
}

void AppDelegate::choose(QObject*)
{
    updatePreview();
}

void AppDelegate::cancel(QObject*)
{
    if (QCoreApplication* app = vexmor::application ? vexmor::application : QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppDelegate::continue_(QObject*)
{
    const auto folder = dirPathControl_ ? dirPathControl_->url() : std::nullopt;
    const auto names = txtPathControl_ ? txtPathControl_->url() : std::nullopt;
    if (!performRenames(folder, names, literalSearchOption_))
        beep();
}

void AppDelegate::updatePreview()
{
    const auto folder = dirPathControl_ ? dirPathControl_->url() : std::nullopt;
    const auto names = txtPathControl_ ? txtPathControl_->url() : std::nullopt;
    if (const auto text = previewText(folder, names, literalSearchOption_); text && textView_)
        textView_->setPlainText(*text);
}

void AppDelegate::beep()
{
    QApplication::beep();
    emit beeped();
}

} // namespace vuvavir
