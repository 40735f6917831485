#include "AppDelegate.h"

#include "DragDestinationView.h"
#include "core/Folder.h"
#include "core/RenameEngine.h"

#include "Dunmarl/AppKit+Vexmor/Window.h"
#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>

using namespace Qt::StringLiterals;

namespace vuvavir {

// A batch as its thread sees it: what to do, the progress it reports, and its outcome. The
// thread writes `report` and `last` before it ends; the main thread reads them only after.
struct AppDelegate::Job {
    Kind kind = Kind::Apply;
    QByteArray folderPath;
    QByteArray namesPath;
    BatchOptions options;
    std::shared_ptr<const Plan> shown;
    std::function<void(size_t)> afterMove;

    std::atomic<size_t> done { 0 };
    std::atomic<size_t> total { 0 };

    BatchReport report;
    LastBatch last = LastBatch::None;

    void run()
    {
        BatchObserver observer;
        observer.progress = [this](size_t moved, size_t planned) {
            total.store(planned, std::memory_order_relaxed);
            done.store(moved, std::memory_order_relaxed);
        };
        observer.afterMove = afterMove;
        switch (kind) {
        case Kind::Apply:
            report = applyBatch(folderPath, namesPath, options, shown.get(), observer);
            break;
        case Kind::Undo:
            report = undoBatch(folderPath, observer);
            break;
        case Kind::Resume:
            report = resumeBatch(folderPath, observer);
            break;
        }
        last = lastBatchOf(folderPath);
    }
};

namespace {

constexpr int kSheetDelay = 250; // ms before a batch shows the progress sheet
constexpr int kProgressPeriod = 200; // ms between updates of its detail line

std::optional<QByteArray> pathOf(const PathControl* control)
{
    if (!control || !control->url() || !vexmor::isFileURL(*control->url()))
        return std::nullopt;
    return vexmor::nativePath(*control->url());
}

QString count(size_t n, const char* one, const char* many)
{
    return n == 1 ? AppDelegate::tr(one) : AppDelegate::tr(many).arg(qulonglong(n));
}

QString entries(size_t n)
{
    return count(n, "1 entry", "%1 entries");
}

QString quotedNameOf(const QByteArray& path)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return u"\u201C"_s + QString::fromUtf8(name.isEmpty() ? path : name) + u"\u201D"_s;
}

// The engine's line about a refusal as a clause for the window: the paths, which the tooltip
// gives in full, shortened to quoted names.
QString clauseOf(
    const QByteArray& message, const QByteArray& folderPath, const QByteArray& namesPath)
{
    QString text = QString::fromUtf8(message);
    if (!namesPath.isEmpty())
        text.replace(QString::fromUtf8(namesPath), quotedNameOf(namesPath));
    if (!folderPath.isEmpty())
        text.replace(QString::fromUtf8(folderPath), quotedNameOf(folderPath));
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString sentence(QString clause)
{
    if (!clause.isEmpty())
        clause[0] = clause[0].toUpper();
    return clause + u'.';
}

QString detailsOf(const QByteArray& message)
{
    return QString::fromUtf8(message);
}

QString unfinishedText()
{
    return AppDelegate::tr("The last batch in this folder did not finish. Resume it, or undo it to "
                           "put the old names back.");
}

// What the preview comes to, in one sentence.
QString planStatus(const Plan& plan, const QByteArray& namesPath)
{
    switch (plan.refusal) {
    case Plan::Refusal::None:
        break;
    case Plan::Refusal::CountMismatch:
        return QString(); // the preview says it
    case Plan::Refusal::Unfinished:
        return unfinishedText();
    case Plan::Refusal::Busy:
        return AppDelegate::tr("Another batch is renaming entries in this folder right now.");
    default:
        return sentence(clauseOf(plan.message, plan.folderPath, namesPath));
    }
    if (plan.skipped > 0)
        return AppDelegate::tr("%1; %2 will be skipped (hover for why).")
            .arg(entries(plan.pairs.size()))
            .arg(qulonglong(plan.skipped));
    if (plan.renamed == 0)
        return AppDelegate::tr("Every entry already has its new name; nothing will be renamed.");
    QString text = count(plan.renamed, "1 entry will be renamed.", "%1 entries will be renamed.");
    if (plan.unchanged > 0)
        text += u' '
            + count(plan.unchanged, "1 entry already has its new name.",
                "%1 entries already have their new names.");
    return text;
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

QString detailsList(const std::vector<PairOutcome>& skipped)
{
    QString text;
    for (const PairOutcome& o : skipped) {
        text += o.oldName + u" => "_s + o.newName + u": "_s;
        text += o.reason.isEmpty() ? AppDelegate::tr("not renamed") : o.reason;
        text += u'\n';
    }
    return text;
}

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
{
    sheetTimer_.setSingleShot(true);
    sheetTimer_.setInterval(kSheetDelay);
    connect(&sheetTimer_, &QTimer::timeout, this, &AppDelegate::showSheet);
    progressTimer_.setInterval(kProgressPeriod);
    connect(&progressTimer_, &QTimer::timeout, this, &AppDelegate::showProgress);
}

AppDelegate::~AppDelegate()
{
    if (thread_) {
        // A batch runs to its end: stopping it half-way would leave one to resume.
        thread_->disconnect(this);
        thread_->wait();
        delete thread_;
    }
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

std::optional<QByteArray> AppDelegate::folderPath() const
{
    return pathOf(dirPathControl_);
}

std::optional<QByteArray> AppDelegate::namesPath() const
{
    return pathOf(txtPathControl_);
}

void AppDelegate::setStatus(const QString& text, const QString& details)
{
    if (statusLine_)
        statusLine_->setMessage(text, details);
}

StatusLine::Offers AppDelegate::offersFor(
    const QByteArray& folder, LastBatch last, const Plan* plan) const
{
    StatusLine::Offers offers;
    if (plan ? plan->refusal == Plan::Refusal::Unfinished : last == LastBatch::Interrupted) {
        offers.resume = offers.undo = true;
    } else if (last == LastBatch::Finished && !undoFolder_.isEmpty()
        && folderPathOf(folder) == undoFolder_) {
        offers.undo = true;
    }
    return offers;
}

void AppDelegate::updatePreview()
{
    if (isRunning())
        return;
    const auto folder = folderPath();
    const auto names = namesPath();
    if (!folder || !names) {
        // Only the folder: its interrupted batch is worth telling about already.
        if (folder && statusLine_) {
            const StatusLine::Offers offers = offersFor(*folder, lastBatchOf(*folder));
            if (offers.resume)
                setStatus(unfinishedText());
            statusLine_->offer(offers);
        }
        return;
    }
    auto plan = std::make_shared<Plan>(
        planBatch(*folder, *names, { .literal = literalSearchOption_, .reorder = false }));
    if (textView_) {
        if (plan->refusal == Plan::Refusal::CountMismatch) {
            textView_->setPlainText(QString::fromUtf8(plan->message));
        } else if (!plan->pairs.empty()) {
            auto [text, pairs] = previewOfPlan(*plan);
            textView_->setPairs(text, std::move(pairs));
        } else if (const auto text
            = previewText(dirPathControl_->url(), txtPathControl_->url(), literalSearchOption_)) {
            // A plan refused before pairing (the last batch did not finish, an input cannot be
            // read) still has the engine's preview text.
            textView_->setPlainText(*text);
        }
    }
    shown_ = plan;
    details_.clear();
    setStatus(planStatus(*plan, *names), plan->refused() ? detailsOf(plan->message) : QString());
    if (statusLine_)
        statusLine_->offer(offersFor(*folder, plan->lastBatch, plan.get()));
}

void AppDelegate::continue_(QObject*)
{
    if (isRunning())
        return;
    if (!folderPath() || !namesPath())
        return refuse(tr("Choose a folder and a names file first."));
    if (!shown_) {
        // Nothing was shown yet: show it, and let the user continue from what they see.
        updatePreview();
        return refuse(tr("Check the preview, then continue again."));
    }
    start(Kind::Apply);
}

void AppDelegate::undo()
{
    if (!isRunning() && folderPath())
        start(Kind::Undo);
}

void AppDelegate::resume()
{
    if (!isRunning() && folderPath())
        start(Kind::Resume);
}

void AppDelegate::start(Kind kind)
{
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->folderPath = *folderPath();
    job->namesPath = namesPath().value_or(QByteArray());
    job->shown = shown_;
    job->options = shown_ && kind == Kind::Apply ? shown_->options
                                                 : BatchOptions { literalSearchOption_, false };
    // The window shows the skipped pairs only: the outcome of every pair is not even made.
    job->options.everyOutcome = false;
    job->afterMove = afterMove_;
    if (kind == Kind::Apply && shown_)
        job->total = shown_->steps.size();
    job_ = job;
    progressShown_.clear();
    thread_ = QThread::create([job] { job->run(); });
    connect(thread_, &QThread::finished, this, &AppDelegate::finish);
    emit runningChanged(true);
    sheetTimer_.start();
    thread_->start();
}

void AppDelegate::showSheet()
{
    if (!job_ || !window_)
        return;
    const QString title = job_->kind == Kind::Undo ? tr("Putting the old names back")
        : job_->kind == Kind::Resume               ? tr("Finishing the last batch")
                                                   : tr("Renaming entries");
    vexmor::beginProgress(window_, title);
    sheetShown_ = true;
    showProgress();
    progressTimer_.start();
}

void AppDelegate::showProgress()
{
    if (!job_ || !window_)
        return;
    const size_t total = job_->total.load(std::memory_order_relaxed);
    if (total == 0)
        return;
    const size_t done = std::min(job_->done.load(std::memory_order_relaxed), total);
    const QString text = tr("Renaming %1 of %2\u2026").arg(qulonglong(done)).arg(qulonglong(total));
    if (text == progressShown_)
        return;
    progressShown_ = text;
    vexmor::setProgressMessage(window_, text);
}

void AppDelegate::finish()
{
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const std::shared_ptr<Job> job = std::move(job_);
    sheetTimer_.stop();
    progressTimer_.stop();
    if (sheetShown_ && window_)
        vexmor::endProgress(window_);
    sheetShown_ = false;
    emit runningChanged(false);
    report(*job);
    emit batchFinished();
}

void AppDelegate::refuse(const QString& text, const QString& details)
{
    setStatus(text, details);
    beep();
}

void AppDelegate::report(const Job& job)
{
    const BatchReport& r = job.report;
    const QByteArray folder = folderPathOf(job.folderPath);
    if (r.status == BatchReport::Status::Refused) {
        const QString details = detailsOf(r.message);
        if (job.kind != Kind::Apply) {
            const QString clause = clauseOf(r.message, folder, job.namesPath);
            return refuse(
                (job.kind == Kind::Undo ? tr("Could not undo: %1.") : tr("Could not resume: %1."))
                    .arg(clause),
                details);
        }
        // What the disk gives is not what was shown: show it.
        if (r.refusal == Plan::Refusal::Changed || !shown_ || r.refusal != shown_->refusal
            || r.message != shown_->message)
            updatePreview();
        QString why;
        switch (r.refusal) {
        case Plan::Refusal::Changed:
            why = tr("the folder or the names file changed since the preview. Check the new "
                     "preview and continue again");
            break;
        case Plan::Refusal::CountMismatch:
            why = tr("the folder has %1 but the names file lists %2")
                      .arg(entries(r.entryCount), count(r.nameCount, "1 name", "%1 names"));
            break;
        case Plan::Refusal::Unfinished:
            why = tr("the last batch in this folder did not finish. Resume it, or undo it to put "
                     "the old names back");
            break;
        case Plan::Refusal::Busy:
            why = tr("another batch is renaming entries in this folder right now");
            break;
        default:
            why = clauseOf(r.message, folder, job.namesPath);
            break;
        }
        return refuse(tr("Nothing was renamed: %1.").arg(why), details);
    }

    if (job.kind != Kind::Apply)
        updatePreview(); // the names on disk are those of the preview's folder no more
    if (job.last == LastBatch::Finished && r.done > 0)
        undoFolder_ = folder;
    const size_t skipped = r.skipped.size();
    QString text;
    switch (job.kind) {
    case Kind::Apply:
        if (skipped > 0)
            text = tr("Renamed %1; %2 skipped.")
                       .arg(entries(r.done), count(skipped, "1 was", "%1 were"));
        else if (r.unchanged > 0)
            text = tr("Renamed %1; %2 already had their new names.")
                       .arg(entries(r.done))
                       .arg(qulonglong(r.unchanged));
        else
            text = r.done == 1 ? tr("Renamed the one entry.")
                               : tr("Renamed all %1.").arg(entries(r.done));
        break;
    case Kind::Undo:
        text = tr("Undid the last batch: %1.")
                   .arg(count(r.done, "1 entry has its old name again",
                       "%1 entries have their old names again"));
        if (skipped > 0)
            text.insert(text.size() - 1,
                u"; "_s + count(skipped, "1 could not be put back", "%1 could not be put back"));
        break;
    case Kind::Resume:
        text = tr("Finished the last batch: %1.")
                   .arg(count(
                       r.done, "1 entry has its new name", "%1 entries have their new names"));
        if (skipped > 0)
            text.insert(
                text.size() - 1, u"; "_s + count(skipped, "1 was skipped", "%1 were skipped"));
        break;
    }
    details_ = detailsList(r.skipped);
    detailsIntro_ = job.kind == Kind::Undo ? tr("These entries could not get their old names back:")
                                           : tr("These pairs were not renamed:");
    setStatus(text);
    if (statusLine_) {
        StatusLine::Offers offers = offersFor(job.folderPath, job.last);
        offers.details = skipped > 0;
        statusLine_->offer(offers);
    }
}

void AppDelegate::showDetails()
{
    if (details_.isEmpty() || !window_)
        return;
    auto* dialog = new QDialog(window_);
    dialog->setObjectName(u"detailsDialog"_s);
    dialog->setWindowTitle(tr("Skipped Pairs"));
    dialog->setAccessibleDescription(detailsIntro_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(detailsIntro_, dialog);
    auto* list = new PreviewView(dialog);
    list->setAccessibleName(tr("Skipped pairs"));
    list->setPlainText(details_);
    label->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* copy = buttons->addButton(tr("&Copy All"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, dialog,
        [text = details_] { QApplication::clipboard()->setText(text); });
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog->resize(window_->width() * 9 / 10, window_->height() * 2 / 3);
    list->setFocus();
    dialog->open();
}

void AppDelegate::beep()
{
    QApplication::beep();
    emit beeped();
}

} // namespace vuvavir
