#include "WindowPresenter.h"

#include "core/Folder.h"
#include "core/RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

constexpr int kSheetDelay = 250; // ms before a batch shows the progress sheet
// A count as the user's locale writes it, with its digits grouped ("100,000").
QString number(size_t n)
{
    return QLocale().toString(qulonglong(n));
}

QString count(size_t n, const char* one, const char* many)
{
    return n == 1 ? WindowPresenter::tr(one) : WindowPresenter::tr(many).arg(number(n));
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
    return WindowPresenter::tr(
        "The last batch in this folder did not finish. Resume it, or undo it to "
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
        return WindowPresenter::tr("Another batch is renaming entries in this folder right now.");
    default:
        return sentence(clauseOf(plan.message, plan.folderPath, namesPath));
    }
    if (plan.skipped > 0)
        return WindowPresenter::tr("%1; %2 will be skipped (see Details).")
            .arg(entries(plan.pairs.size()))
            .arg(number(plan.skipped));
    if (plan.renamed == 0)
        return WindowPresenter::tr(
            "Every entry already has its new name; nothing will be renamed.");
    QString text = count(plan.renamed, "1 entry will be renamed.", "%1 entries will be renamed.");
    if (plan.unchanged > 0)
        text += u' '
            + count(plan.unchanged, "1 entry already has its new name.",
                "%1 entries already have their new names.");
    return text;
}

// The pairs of a plan that will be skipped, with why.
QString skippedList(const Plan& plan)
{
    QString text;
    for (const PlannedPair& p : plan.pairs) {
        if (p.fate != PlannedPair::Fate::Skip)
            continue;
        text += p.oldText() + u" => "_s + p.newText() + u": "_s + p.reason + u'\n';
    }
    return text;
}

QString detailsList(const std::vector<PairOutcome>& skipped)
{
    QString text;
    for (const PairOutcome& o : skipped) {
        text += o.oldName + u" => "_s + o.newName + u": "_s;
        text += o.reason.isEmpty() ? WindowPresenter::tr("not renamed") : o.reason;
        text += u'\n';
    }
    return text;
}

} // namespace

WindowPresenter::WindowPresenter(QObject* parent)
    : QObject(parent)
{
    sheetTimer_.setSingleShot(true);
    sheetTimer_.setInterval(kSheetDelay);
    connect(&sheetTimer_, &QTimer::timeout, this, &WindowPresenter::showSheet);
}

WindowPresenter::~WindowPresenter()
{
    // A batch runs to its end: stopping it half-way would leave one to resume.
    if (job_) {
        job_->disconnect(this);
        delete job_.data();
    }
}

void WindowPresenter::setLocations(
    std::optional<QByteArray> folderPath, std::optional<QByteArray> namesPath)
{
    folder_ = std::move(folderPath);
    names_ = std::move(namesPath);
}

void WindowPresenter::setStatus(const QString& text, const QString& details)
{
    status_ = text;
    emit statusChanged(text, details);
}

void WindowPresenter::offer(Offers offers)
{
    offers_ = offers;
    emit offersChanged(offers);
}

Offers WindowPresenter::offersFor(const QByteArray& folder, LastBatch last, const Plan* plan) const
{
    Offers offers;
    if (plan ? plan->refusal == Plan::Refusal::Unfinished : last == LastBatch::Interrupted) {
        offers.resume = offers.undo = true;
    } else if (last == LastBatch::Finished && !undoFolder_.isEmpty()
        && folderPathOf(folder) == undoFolder_) {
        offers.undo = true;
    }
    return offers;
}

void WindowPresenter::updatePreview()
{
    if (isRunning())
        return;
    if (!folder_ || !names_) {
        // Only the folder: its interrupted batch is worth telling about already.
        if (folder_) {
            const Offers offers = offersFor(*folder_, lastBatchOf(*folder_));
            if (offers.resume)
                setStatus(unfinishedText());
            offer(offers);
        }
        return;
    }
    show(std::make_shared<Plan>(
        planBatch(*folder_, *names_, { .literal = literal_, .reorder = false })));
}

void WindowPresenter::show(std::shared_ptr<const Plan> plan)
{
    if (!plan->pairs.empty()) {
        emit pairsShown(plan);
    } else if (plan->refusal == Plan::Refusal::CountMismatch) {
        emit textShown(QString::fromUtf8(plan->message));
    } else if (const auto text = previewText(vexmor::fileURLFromNativePath(*folder_),
                   vexmor::fileURLFromNativePath(*names_), literal_)) {
        // A plan refused before pairing (the last batch did not finish, an input cannot be
        // read) still has the engine's preview text.
        emit textShown(*text);
    }
    shown_ = plan;
    // The pairs that will be skipped can be listed before Continue, as those that were after it.
    details_ = plan->skipped > 0 ? skippedList(*plan) : QString();
    detailsIntro_ = tr("These pairs will not be renamed:");
    setStatus(planStatus(*plan, *names_), plan->refused() ? detailsOf(plan->message) : QString());
    Offers offers = offersFor(*folder_, plan->lastBatch, plan.get());
    offers.details = !details_.isEmpty();
    offer(offers);
}

void WindowPresenter::continue_()
{
    if (isRunning())
        return;
    if (!folder_ || !names_)
        return refuse(tr("Choose a folder and a names file first."));
    if (!shown_) {
        // Nothing was shown yet: show it, and let the user continue from what they see.
        updatePreview();
        return refuse(tr("Check the preview, then continue again."));
    }
    start(BatchJob::Kind::Apply);
}

void WindowPresenter::undo()
{
    if (!isRunning() && folder_)
        start(BatchJob::Kind::Undo);
}

void WindowPresenter::resume()
{
    if (!isRunning() && folder_)
        start(BatchJob::Kind::Resume);
}

void WindowPresenter::start(BatchJob::Kind kind)
{
    const bool apply = kind == BatchJob::Kind::Apply;
    BatchOptions options
        = shown_ && apply ? shown_->options : BatchOptions { literal_, false, true };
    // The window shows the skipped pairs only: the outcome of every pair is not even made.
    options.everyOutcome = false;
    auto* job = new BatchJob(
        kind, *folder_, names_.value_or(QByteArray()), options, apply ? shown_ : nullptr, this);
    job->setAfterMoveForTesting(afterMove_);
    connect(job, &BatchJob::progressed, this, &WindowPresenter::showProgress);
    connect(job, &BatchJob::result, this, &WindowPresenter::finish);
    job_ = job;
    progressShown_.clear();
    emit runningChanged(true);
    sheetTimer_.start();
    job->start();
}

void WindowPresenter::showSheet()
{
    if (!job_)
        return;
    const BatchJob::Kind kind = job_->kind();
    const QString title = kind == BatchJob::Kind::Undo ? tr("Putting the old names back")
        : kind == BatchJob::Kind::Resume               ? tr("Finishing the last batch")
                                                       : tr("Renaming entries");
    sheetShown_ = true;
    emit sheetShown(title);
    showProgress(job_->processedAmount(), job_->totalAmount());
}

void WindowPresenter::showProgress(size_t done, size_t total)
{
    if (!sheetShown_ || total == 0)
        return;
    done = std::min(done, total);
    // Each sheet says what its batch does.
    const BatchJob::Kind kind = job_ ? job_->kind() : BatchJob::Kind::Apply;
    const QString text = (kind == BatchJob::Kind::Undo ? tr("Putting back %1 of %2 names\u2026")
            : kind == BatchJob::Kind::Resume ? tr("Finishing the last batch: %1 of %2 names\u2026")
                                             : tr("Renaming %1 of %2\u2026"))
                             .arg(number(done), number(total));
    if (text == progressShown_)
        return;
    progressShown_ = text;
    emit sheetProgress(text);
}

void WindowPresenter::finish(BatchJob* job)
{
    job_ = nullptr;
    sheetTimer_.stop();
    if (sheetShown_)
        emit sheetHidden();
    sheetShown_ = false;
    emit runningChanged(false);
    report(*job);
    emit batchFinished();
}

void WindowPresenter::refuse(const QString& text, const QString& details)
{
    setStatus(text, details);
    QApplication::beep();
    emit beeped();
}

void WindowPresenter::report(const BatchJob& job)
{
    const BatchReport& r = job.report();
    const QByteArray folder = folderPathOf(job.folderPath());
    if (r.status == BatchReport::Status::Refused) {
        const QString details = detailsOf(r.message);
        if (job.kind() != BatchJob::Kind::Apply) {
            const QString clause = clauseOf(r.message, folder, job.namesPath());
            return refuse((job.kind() == BatchJob::Kind::Undo ? tr("Could not undo: %1.")
                                                              : tr("Could not resume: %1."))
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
            why = clauseOf(r.message, folder, job.namesPath());
            break;
        }
        return refuse(tr("Nothing was renamed: %1.").arg(why), details);
    }

    // The names on disk are those of the preview's folder no more.
    if (job.kind() != BatchJob::Kind::Apply) {
        if (job.planAfter() && names_ && job.namesPath() == *names_)
            show(job.planAfter());
        else
            updatePreview();
    }
    if (job.lastBatch() == LastBatch::Finished && r.done > 0)
        undoFolder_ = folder;
    const size_t skipped = r.skipped.size();
    QString text;
    switch (job.kind()) {
    case BatchJob::Kind::Apply:
        if (skipped > 0)
            text = tr("Renamed %1; %2 skipped.")
                       .arg(entries(r.done), count(skipped, "1 was", "%1 were"));
        else if (r.unchanged > 0)
            text = tr("Renamed %1; %2 already had their new names.")
                       .arg(entries(r.done))
                       .arg(number(r.unchanged));
        else
            text = r.done == 1 ? tr("Renamed the one entry.")
                               : tr("Renamed all %1.").arg(entries(r.done));
        break;
    case BatchJob::Kind::Undo:
        text = tr("Undid the last batch: %1.")
                   .arg(count(r.done, "1 entry has its old name again",
                       "%1 entries have their old names again"));
        if (skipped > 0)
            text.insert(text.size() - 1,
                u"; "_s + count(skipped, "1 could not be put back", "%1 could not be put back"));
        break;
    case BatchJob::Kind::Resume:
        text = tr("Finished the last batch: %1.")
                   .arg(count(
                       r.done, "1 entry has its new name", "%1 entries have their new names"));
        if (skipped > 0)
            text.insert(
                text.size() - 1, u"; "_s + count(skipped, "1 was skipped", "%1 were skipped"));
        break;
    }
    details_ = detailsList(r.skipped);
    detailsIntro_ = job.kind() == BatchJob::Kind::Undo
        ? tr("These entries could not get their old names back:")
        : tr("These pairs were not renamed:");
    setStatus(text);
    Offers offers = offersFor(job.folderPath(), job.lastBatch());
    offers.details = skipped > 0;
    offer(offers);
}

} // namespace vuvavir
