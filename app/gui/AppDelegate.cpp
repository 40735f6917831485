/*
 * Connects the window's controls with the presenter in both directions. Presenter signals are
 * passed on to the status line, the preview and the progress sheet, and each of these is checked
 * first, since controls are set after construction and may be absent. The user's actions go the
 * other way: they read the two path controls through feedLocations() and then call the presenter,
 * so that it works on the locations now chosen. The names control also changes from this side,
 * when names are saved or when the user keeps edits that another file would have replaced.
 */
#include "AppDelegate.h"

#include "DetailsDialog.h"
#include "DragDestinationView.h"

#include "Dunmarl/AppKit+Vexmor/Window.h"
#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

// Gives nothing for a missing control, an empty one or a location that is not a local file, so the
// presenter sees all three as no location.
std::optional<QByteArray> pathOf(const PathControl* control)
{
    if (!control || !control->url() || !vexmor::isFileURL(*control->url()))
        return std::nullopt;
    return vexmor::nativePath(*control->url());
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
    WindowPresenter* p = &presenter_;
    connect(p, &WindowPresenter::pairsShown, this, &AppDelegate::showPairs);
    connect(p, &WindowPresenter::textShown, this, &AppDelegate::showText);
    connect(p, &WindowPresenter::statusChanged, this,
        [this](const QString& text, const QString& details) {
            if (statusLine_)
                statusLine_->setMessage(text, details);
        });
    connect(p, &WindowPresenter::offersChanged, this, [this](Offers offers) {
        if (statusLine_)
            statusLine_->offer(offers);
    });
    connect(p, &WindowPresenter::sheetShown, this, [this](const QString& title) {
        if (window_)
            vexmor::beginProgress(window_, title);
    });
    connect(p, &WindowPresenter::sheetProgress, this, [this](const QString& text) {
        if (window_)
            vexmor::setProgressMessage(window_, text);
    });
    connect(p, &WindowPresenter::sheetHidden, this, [this] {
        if (window_)
            vexmor::endProgress(window_);
    });
    connect(p, &WindowPresenter::beeped, this, &AppDelegate::beeped);
    // Saved names are the names file from now on.
    connect(p, &WindowPresenter::namesSaved, this, [this](const QByteArray& path) {
        // The control must follow the saved file, or the next feedLocations() would hand the
        // presenter the former path as a change of names file.
        if (txtPathControl_)
            txtPathControl_->setURL(vexmor::fileURLFromNativePath(path));
    });
    // Saved names are no longer marked as edited.
    connect(p, &WindowPresenter::editedChanged, this, [this] {
        if (textView_)
            textView_->planModel()->editedChanged();
    });
    connect(p, &WindowPresenter::runningChanged, this, &AppDelegate::runningChanged);
    connect(p, &WindowPresenter::batchFinished, this, &AppDelegate::batchFinished);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The services object is made once; one that exists already is kept.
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
    // Of several items dropped together, only the first counts.
    const QUrl url = data->urls().front();
    if (control == dirPathControl_) {
        if (!vexmor::fileIsDirectory(url))
            return false;
    } else if (control == txtPathControl_) {
        if (vexmor::fileIsDirectory(url))
            return false;
    }
    // Reached only by an accepted drop; a refused one leaves both the control and the preview as
    // they were.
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
    // Queued, so the application quits from its event loop, after the handler that called this has
    // returned.
    if (QCoreApplication* app
        = vexmor::application ? vexmor::application : QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppDelegate::feedLocations()
{
    // During a batch the presenter keeps the locations it has, whatever the controls say.
    if (presenter_.isRunning())
        return;
    std::optional<QByteArray> names = pathOf(txtPathControl_);
    // Another names file replaces the edited names: only once the user agrees.
    if (presenter_.hasUnsavedEdits() && names != presenter_.namesPath() && mayReplaceEdits_) {
        // Read before the question, because answering it may save the edits, and saving puts their
        // file into the control.
        const std::optional<QUrl> chosen = txtPathControl_ ? txtPathControl_->url() : std::nullopt;
        // With edits from a.txt and b.txt chosen, true goes on with b.txt and false goes back to
        // a.txt. If the edits have no file, false empties the control.
        const bool replace = mayReplaceEdits_();
        // Saving the names shows their file in the control; the one chosen, or the one the
        // edits began from, is shown again.
        if (!replace)
            names = presenter_.namesPath();
        if (txtPathControl_)
            txtPathControl_->setURL(replace ? chosen
                    : names ? std::optional<QUrl>(vexmor::fileURLFromNativePath(*names))
                            : std::nullopt);
    }
    presenter_.setLocations(pathOf(dirPathControl_), names);
}

void AppDelegate::updatePreview()
{
    feedLocations();
    presenter_.updatePreview();
}

void AppDelegate::continue_(QObject*)
{
    feedLocations();
    presenter_.continue_();
}

void AppDelegate::undo()
{
    feedLocations();
    presenter_.undo();
}

void AppDelegate::resume()
{
    feedLocations();
    presenter_.resume();
}

void AppDelegate::startFromEntries()
{
    feedLocations();
    if (!presenter_.startFromEntries())
        QApplication::beep();
}

void AppDelegate::setTextView(PreviewView* view)
{
    // May be null, which leaves the preview unconnected; the signal handlers then skip it.
    textView_ = view;
    if (!view)
        return;
    // Edited lines are marked until saved.
    view->planModel()->setIsEdited([this](size_t line) {
        // Evaluated at each call, so marks follow the presenter's state without being set again.
        // Both functions hold this object, which must therefore outlive their use by the model.
        return presenter_.hasUnsavedEdits() && presenter_.isLineEdited(line);
    });
    view->planModel()->setIsEditable(
        [this](size_t line) { return presenter_.isLineEditable(line); });
}

void AppDelegate::showPairs(const std::shared_ptr<const Plan>& plan)
{
    if (textView_)
        textView_->showPlan(plan);
}

void AppDelegate::showText(const QString& text)
{
    if (textView_)
        textView_->showText(text);
}

void AppDelegate::showDetails()
{
    if (presenter_.detailsText().isEmpty() || !window_)
        return;
    auto* dialog = new DetailsDialog(
        tr("Skipped Pairs"), presenter_.detailsIntro(), presenter_.detailsText(), window_);
    // open() returns at once, so nobody here waits to delete the dialog; it deletes itself when
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace vuvavir
