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

std::optional<QByteArray> pathOf(const PathControl* control)
{
    if (!control || !control->url() || !vexmor::isFileURL(*control->url()))
        return std::nullopt;
    return vexmor::nativePath(*control->url());
}

// The preview of a plan: exactly the engine's text ("old => new\n" per pair), where each line and
// each old name ends, and the pairs that would be skipped.
std::pair<QString, PreviewView::Pairs> previewOfPlan(const Plan& plan)
{
    const size_t n = plan.pairs.size();
    qsizetype size = 0;
    for (const PlannedPair& p : plan.pairs)
        size += p.oldName.size() + p.newName.size() + 5;
    QString text;
    text.reserve(size);
    PreviewView::Pairs pairs;
    pairs.starts.reserve(n);
    pairs.oldLengths.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const PlannedPair& p = plan.pairs[i];
        const qsizetype start = text.size();
        pairs.starts.push_back(start);
        detail::NameRef(p.oldName).appendTextTo(text);
        pairs.oldLengths.push_back(text.size() - start);
        text += u" => ";
        detail::NameRef(p.newName).appendTextTo(text);
        text += u'\n';
        if (p.fate == PlannedPair::Fate::Skip)
            pairs.marks.push_back({ qsizetype(i), p.reason });
    }
    return { std::move(text), std::move(pairs) };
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
        if (txtPathControl_)
            txtPathControl_->setURL(vexmor::fileURLFromNativePath(path));
    });
    connect(p, &WindowPresenter::runningChanged, this, &AppDelegate::runningChanged);
    connect(p, &WindowPresenter::batchFinished, this, &AppDelegate::batchFinished);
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
    if (QCoreApplication* app
        = vexmor::application ? vexmor::application : QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void AppDelegate::feedLocations()
{
    if (presenter_.isRunning())
        return;
    std::optional<QByteArray> names = pathOf(txtPathControl_);
    // Another names file replaces the edited names: only once the user agrees.
    if (presenter_.hasUnsavedEdits() && names != presenter_.namesPath() && mayReplaceEdits_) {
        const std::optional<QUrl> chosen = txtPathControl_ ? txtPathControl_->url() : std::nullopt;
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

void AppDelegate::showPairs(const std::shared_ptr<const Plan>& plan)
{
    if (!textView_)
        return;
    auto [text, pairs] = previewOfPlan(*plan);
    if (presenter_.hasUnsavedEdits())
        for (size_t i = 0; i < plan->pairs.size(); ++i)
            if (presenter_.isLineEdited(i))
                pairs.edited.push_back(qsizetype(i));
    textView_->setPairs(text, std::move(pairs));
}

void AppDelegate::showText(const QString& text)
{
    if (textView_)
        textView_->setPlainText(text);
}

void AppDelegate::showDetails()
{
    if (presenter_.detailsText().isEmpty() || !window_)
        return;
    auto* dialog = new DetailsDialog(
        tr("Skipped Pairs"), presenter_.detailsIntro(), presenter_.detailsText(), window_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace vuvavir
