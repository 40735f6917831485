#include "WindowPresenter.h"

#include "Wording.h"

#include "core/Folder.h"
#include "core/Journal.h"
#include "core/Planning.h"
#include "core/RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QLocale>
#include <QSaveFile>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vuvavir {

using namespace wording;

namespace {

constexpr int kSheetDelay = 250; // ms before a batch shows the progress sheet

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
    if (edited_ && namesPath != names_) {
        // Another names file was chosen: it replaces the edits.
        edited_.reset();
        editHistory_.clear();
        emit editedChanged(false);
    }
    if (folderPath != folder_)
        listed_.reset();
    folder_ = std::move(folderPath);
    names_ = std::move(namesPath);
}

QByteArray WindowPresenter::editedNamesPath() const
{
    return QFile::encodeName(scratch_.filePath(u"edited-names.txt"_s));
}

std::optional<QByteArray> WindowPresenter::namesInUse() const
{
    if (edited_)
        return editedNamesPath();
    return names_;
}

QStringList WindowPresenter::editedNames() const
{
    QStringList names;
    if (edited_)
        for (const QByteArray& n : *edited_)
            names.append(QString::fromUtf8(n));
    return names;
}

namespace {

QByteArray namesFileText(const std::vector<QByteArray>& names)
{
    QByteArray text;
    for (const QByteArray& n : names)
        text += n + '\n';
    return text;
}

// A file the user keeps: written whole or not at all.
bool saveFile(const QByteArray& path, const QByteArray& bytes)
{
    QSaveFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The window's own file of edited names, rewritten at every edit: not synced, since it is read
// back at once and a crash loses only what was not saved anyway.
bool writeScratchFile(const QByteArray& path, const QByteArray& bytes)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

void WindowPresenter::useNames(std::vector<QByteArray> names)
{
    // Never the user's names file: that one changes only through saveNames.
    QByteArray text = namesFileText(names);
    if (!writeScratchFile(editedNamesPath(), text))
        return refuse(tr("Could not keep the edited names in a temporary file."));
    const bool first = !edited_;
    if (first)
        savedNames_ = baseNames();
    edited_ = std::move(names);
    if (first)
        emit editedChanged(true);
    if (isRunning() || !folder_)
        return;
    // An edit changes the names only: the folder's listing of the first edit serves the next
    // ones, so that an edit does not list 100,000 entries again. Continue plans from the disk
    // afresh and refuses when its pairing is not the one shown.
    planning::Inputs in(*folder_);
    if (!listed_ && in.folder.isOpen())
        listed_ = in.folder.list();
    if (!listed_)
        return updatePreview();
    in.listing = *listed_;
    in.names = NamesFile::fromBytes(std::move(text));
    madeNames_.clear();
    show(std::make_shared<Plan>(planning::planFrom(in, options_, editedNamesPath())));
}

namespace {

// A plan made from another by one edit: the copy views the other's buffers, which it shares,
// and the new names of the edits since the last full plan, which it holds.
struct EditedPlan {
    Plan plan;
    std::vector<QByteArray> madeNames;
};

// A plan of rows made by the window for a refused plan: what the refused one says about itself.
void takeRefusal(Plan& plan, const Plan& refused)
{
    plan.refusal = refused.refusal;
    plan.why = refused.why;
    plan.folderPath = refused.folderPath;
    plan.folderDevice = refused.folderDevice;
    plan.folderInode = refused.folderInode;
    plan.lastBatch = refused.lastBatch;
    plan.options = refused.options;
}

// How many names of the folder (in its packed listing, each ending with NUL) are `name`.
size_t occurrencesInListing(const QByteArray& packed, QByteArrayView name)
{
    size_t n = 0;
    const char* at = packed.constData();
    const char* end = at + packed.size();
    while (at < end) {
        const char* nul = static_cast<const char*>(std::memchr(at, 0, size_t(end - at)));
        const qsizetype length = (nul ? nul : end) - at;
        if (length == name.size() && std::memcmp(at, name.data(), size_t(length)) == 0)
            ++n;
        at = (nul ? nul : end) + 1;
    }
    return n;
}

} // namespace

std::shared_ptr<const Plan> WindowPresenter::planOfOneEdit(size_t line, const QByteArray& name)
{
    const Plan* shown = shown_.get();
    if (!shown || shown->refused() || shown->options.reorder || shown->options.keepExtension
        || line >= shown->pairs.size() || shown->steps.size() > shown->pairs.size())
        return nullptr;
    const PlannedPair& before = shown->pairs[line];
    const QByteArrayView was = before.newName;
    const QByteArrayView old = before.oldName;
    // The new name's own fate, as planning gives it.
    const long fromSystem = ::pathconf(shown->folderPath.constData(), _PC_NAME_MAX);
    const std::optional<QString> unusable
        = detail::unusableNameReason(name, fromSystem > 0 ? fromSystem : 255);
    // Only an edit that no other pair and no other entry has a part in changes that pair alone:
    // no other pair goes to or comes from the old or the new name, or goes to the entry's own
    // name, and no entry outside the batch has either name.
    for (size_t j = 0; j < shown->pairs.size(); ++j) {
        if (j == line)
            continue;
        const PlannedPair& p = shown->pairs[j];
        if (p.newName == was || p.oldName == was || p.newName == old
            || (!unusable
                && (p.newName == QByteArrayView(name) || p.oldName == QByteArrayView(name))))
            return nullptr;
    }
    if (occurrencesInListing(shown->listing, was) != (was == old ? 1u : 0u)
        || (!unusable && occurrencesInListing(shown->listing, name) != (name == old ? 1u : 0u)))
        return nullptr;

    auto edited = std::make_shared<EditedPlan>();
    edited->plan = *shown;
    madeNames_.push_back(name);
    edited->madeNames = madeNames_;
    Plan& plan = edited->plan;
    PlannedPair& p = plan.pairs[line];
    const auto count = [&plan](PlannedPair::Fate fate, int by) {
        size_t& counter = fate == PlannedPair::Fate::Rename ? plan.renamed
            : fate == PlannedPair::Fate::Unchanged          ? plan.unchanged
                                                            : plan.skipped;
        counter += size_t(by);
    };
    count(p.fate, -1);
    p.newName = QByteArrayView(edited->madeNames.back());
    p.skip = SkipReason::None;
    p.reason.clear();
    if (unusable) {
        p.fate = PlannedPair::Fate::Skip;
        p.skip = SkipReason::Unusable;
        p.reason = *unusable;
    } else {
        p.fate = p.newName == p.oldName ? PlannedPair::Fate::Unchanged : PlannedPair::Fate::Rename;
    }
    count(p.fate, +1);
    // A pair is one move of the batch when it is renamed: in pair order, without reordering.
    const auto at = std::lower_bound(plan.steps.begin(), plan.steps.end(), line,
        [](const Step& s, size_t pair) { return s.pair < pair; });
    const bool hasStep = at != plan.steps.end() && at->pair == line;
    if (hasStep && p.fate != PlannedPair::Fate::Rename)
        plan.steps.erase(at);
    else if (!hasStep && p.fate == PlannedPair::Fate::Rename)
        plan.steps.insert(at, Step { std::uint32_t(line) });
    return std::shared_ptr<const Plan>(edited, &edited->plan);
}

std::vector<QByteArray> WindowPresenter::currentNames() const
{
    if (edited_)
        return *edited_;
    // The names file's names, as the plan shown read them (without what the plan adds to them).
    std::vector<QByteArray> names;
    names.reserve(shown_->names.count());
    for (size_t i = 0; i < shown_->names.count(); ++i)
        names.emplace_back(shown_->names.name(i).toByteArray());
    return names;
}

QByteArray WindowPresenter::nameOfShown(size_t line, const QString& shown) const
{
    QByteArray name = shown.toUtf8();
    // With the extensions kept, a name typed as the preview shows it loses the extension that
    // the plan adds, rather than getting it twice.
    if (shown_ && line < shown_->pairs.size() && line < shown_->names.count()) {
        const QByteArrayView made = shown_->pairs[line].newName;
        const QByteArrayView given = shown_->names.name(line);
        if (made.size() > given.size() && made.startsWith(given)) {
            const QByteArrayView added = made.sliced(given.size());
            if (name.endsWith(added))
                name.chop(added.size());
        }
    }
    return name;
}

std::vector<QByteArray> WindowPresenter::baseNames() const
{
    // The names of the names file, when the plan shown read one.
    return shown_ && shown_->pairs.size() && !shown_->refused() ? currentNames()
                                                                : std::vector<QByteArray>();
}

bool WindowPresenter::isLineEdited(size_t line) const
{
    return edited_ && line < edited_->size()
        && (line >= savedNames_.size() || (*edited_)[line] != savedNames_[line]);
}

void WindowPresenter::editName(size_t line, const QString& name)
{
    // A map of old to new names is edited in its own file, not line by line here.
    if (isRunning() || !folder_ || !shown_ || shown_->refused() || shown_->options.pairs
        || line >= shown_->pairs.size() || !scratch_.isValid())
        return;
    const QByteArray bytes = nameOfShown(line, name);
    if (line >= (edited_ ? edited_->size() : shown_->names.count()))
        return;
    if ((edited_ ? QByteArrayView((*edited_)[line]) : shown_->names.name(line)) == bytes)
        return;
    std::shared_ptr<const Plan> plan = planOfOneEdit(line, bytes);
    if (!plan)
        return pasteNames(line, { name });
    // The edit touches its own pair only: the plan shown, with that pair checked again.
    std::vector<QByteArray> next = currentNames();
    editHistory_.push_back(next);
    next[line] = bytes;
    if (!writeScratchFile(editedNamesPath(), namesFileText(next)))
        return refuse(tr("Could not keep the edited names in a temporary file."));
    const bool first = !edited_;
    if (first)
        savedNames_ = baseNames();
    edited_ = std::move(next);
    if (first)
        emit editedChanged(true);
    show(plan);
}

void WindowPresenter::pasteNames(size_t line, const QStringList& names)
{
    // A map of old to new names is edited in its own file, not line by line here.
    if (isRunning() || !folder_ || !shown_ || shown_->refused() || shown_->options.pairs
        || line >= shown_->pairs.size() || !scratch_.isValid())
        return;
    std::vector<QByteArray> next = currentNames();
    const std::vector<QByteArray> before = next;
    for (qsizetype i = 0; i < names.size() && line + size_t(i) < next.size(); ++i)
        next[line + size_t(i)] = nameOfShown(line + size_t(i), names[i]);
    if (next == before && edited_)
        return;
    editHistory_.push_back(before);
    useNames(std::move(next));
}

bool WindowPresenter::startFromEntries()
{
    if (isRunning() || !folder_ || !scratch_.isValid())
        return false;
    const Folder folder(folderPathOf(*folder_));
    std::optional<Listing> listing = folder.isOpen() ? folder.list() : std::optional<Listing>();
    if (!listing) {
        setStatus(tr("Cannot list the folder \u201C%1\u201D.")
                      .arg(vexmor::lastPathComponent(vexmor::fileURLFromNativePath(*folder_))));
        return false;
    }
    // As the plan takes part: only the entries that match, in the plan's order.
    listing->keepOnly(options_.only);
    const std::vector<size_t> order = listing->order(options_.effectiveOrder(), options_.reverse);
    std::vector<QByteArray> names;
    names.reserve(order.size());
    for (size_t i : order) {
        const QByteArrayView bytes = listing->visible[i].bytes();
        // The names file is UTF-8: a name that is not is taken as its text shows.
        QByteArray name = QString::fromUtf8(bytes).toUtf8();
        // Without the extension that the plan adds back (folders have none).
        if (options_.keepExtension) {
            struct stat st { };
            const bool isFolder
                = ::fstatat(folder.fd(), bytes.toByteArray().constData(), &st, AT_SYMLINK_NOFOLLOW)
                    == 0
                && S_ISDIR(st.st_mode);
            const qsizetype dot = name.lastIndexOf('.');
            if (!isFolder && dot > 0 && dot + 1 < name.size())
                name.truncate(dot);
        }
        names.push_back(std::move(name));
    }
    if (edited_)
        editHistory_.push_back(*edited_);
    useNames(std::move(names));
    return true;
}

bool WindowPresenter::undoEdit()
{
    if (isRunning() || editHistory_.empty())
        return false;
    std::vector<QByteArray> names = std::move(editHistory_.back());
    editHistory_.pop_back();
    useNames(std::move(names));
    return true;
}

bool WindowPresenter::saveNames(const QByteArray& path)
{
    if (!edited_)
        return false;
    if (!saveFile(path, namesFileText(*edited_))) {
        refuse(tr("Could not save the names as \u201C%1\u201D.")
                   .arg(QFile::decodeName(path.mid(path.lastIndexOf('/') + 1))));
        return false;
    }
    edited_.reset();
    editHistory_.clear();
    names_ = path;
    emit editedChanged(false);
    emit namesSaved(path);
    updatePreview();
    return true;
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

bool WindowPresenter::takesPairs() const
{
    // A names file of delimited values is a map of old to new names; edited names never are.
    if (edited_ || !names_)
        return false;
    const QByteArray name = names_->mid(names_->lastIndexOf('/') + 1).toLower();
    return name.endsWith(".csv") || name.endsWith(".tsv");
}

BatchOptions WindowPresenter::planOptions() const
{
    BatchOptions options = options_;
    options.pairs = takesPairs();
    return options;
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
    listed_.reset(); // the disk may have changed since
    madeNames_.clear();
    const std::optional<QByteArray> names = namesInUse();
    if (!folder_ || !names) {
        // Only the folder: its interrupted batch is worth telling about already.
        if (folder_) {
            const Offers offers = offersFor(*folder_, lastBatchOf(*folder_));
            if (offers.resume)
                setStatus(unfinishedText());
            offer(offers);
        }
        return;
    }
    show(std::make_shared<Plan>(planBatch(*folder_, *names, planOptions())));
}

std::shared_ptr<const Plan> WindowPresenter::planOfUnfinishedBatch(const Plan& refused) const
{
    std::optional<journal::Journal> batch
        = journal::latest(refused.folderDevice, refused.folderInode);
    if (!batch || batch->moves.empty()
        || (batch->state != journal::State::Applying && batch->state != journal::State::Undoing))
        return nullptr;
    const int dirfd = ::open(refused.folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return nullptr;
    const bool undoing = batch->state == journal::State::Undoing;
    auto made = std::make_shared<EditedPlan>();
    Plan& plan = made->plan;
    takeRefusal(plan, refused);
    made->madeNames.reserve(batch->moves.size() * 2);
    plan.pairs.reserve(batch->moves.size());
    // Where each entry is now, by its inode: at its new name, at its old one, or at neither.
    const auto isAt = [dirfd](const QByteArray& name, std::uint64_t inode) {
        struct stat st { };
        return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && std::uint64_t(st.st_ino) == inode;
    };
    for (const journal::Move& move : batch->moves) {
        made->madeNames.push_back(move.from);
        made->madeNames.push_back(move.to);
        PlannedPair p;
        p.oldName = QByteArrayView(made->madeNames[made->madeNames.size() - 2]);
        p.newName = QByteArrayView(made->madeNames.back());
        p.device = move.device;
        p.inode = move.inode;
        const bool atNew = isAt(move.to, move.inode);
        const bool atOld = !atNew && isAt(move.from, move.inode);
        // A line that Resume still carries out is unmarked; the others say where the entry is.
        if (atNew ? undoing : atOld && !undoing) {
            p.fate = PlannedPair::Fate::Rename;
            ++plan.renamed;
        } else {
            p.fate = PlannedPair::Fate::Skip;
            p.reason = atNew ? tr("it has its new name already; Undo gives it its old name back")
                : atOld      ? tr("it has its old name back already")
                             : tr("it is at neither name; Resume and Undo leave it alone");
            ++plan.skipped;
        }
        plan.pairs.push_back(std::move(p));
    }
    ::close(dirfd);
    return std::shared_ptr<const Plan>(made, &made->plan);
}

std::shared_ptr<const Plan> WindowPresenter::planOfMismatch(const Plan& refused) const
{
    const std::optional<QByteArray> names = namesInUse();
    if (!folder_ || !names)
        return nullptr;
    planning::Inputs in(*folder_);
    planning::readInto(in, *names);
    if (!in.listing || !in.names.ok())
        return nullptr;
    in.listing->keepOnly(options_.only);
    const std::vector<size_t> order
        = in.listing->order(options_.effectiveOrder(), options_.reverse);
    auto made = std::make_shared<EditedPlan>();
    Plan& plan = made->plan;
    takeRefusal(plan, refused);
    plan.entryCount = order.size();
    plan.nameCount = in.names.count();
    // The plan holds the buffers that its pairs view (moving them keeps their bytes in place).
    std::vector<QByteArrayView> oldNames;
    oldNames.reserve(order.size());
    for (size_t e : order)
        oldNames.push_back(in.listing->visible[e].bytes());
    plan.names = std::move(in.names);
    plan.listing = std::move(in.listing->packed);
    const size_t rows = std::max(plan.entryCount, plan.nameCount);
    plan.pairs.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        PlannedPair& p = plan.pairs[i];
        if (i < plan.entryCount)
            p.oldName = oldNames[i];
        if (i < plan.nameCount)
            p.newName = plan.names.name(i);
        if (i >= plan.nameCount) {
            p.fate = PlannedPair::Fate::Skip;
            p.reason = tr("this entry has no name: the names file lists %Ln names", nullptr,
                int(plan.nameCount));
        } else if (i >= plan.entryCount) {
            p.fate = PlannedPair::Fate::Skip;
            p.reason
                = tr("this name has no entry: the folder has %1").arg(entries(plan.entryCount));
        }
        plan.skipped += p.fate == PlannedPair::Fate::Skip;
    }
    return std::shared_ptr<const Plan>(made, &made->plan);
}

void WindowPresenter::show(std::shared_ptr<const Plan> plan)
{
    // Counts that differ: the pairing as far as it goes, and the entries without a name or the
    // names without an entry, marked.
    if (plan->refusal == Plan::Refusal::CountMismatch)
        if (auto rows = planOfMismatch(*plan))
            plan = std::move(rows);
    // For a folder whose last batch did not finish, what Resume and Undo would do, from its
    // journal, rather than a fresh pairing that neither would carry out.
    if (plan->refusal == Plan::Refusal::Unfinished)
        if (auto unfinished = planOfUnfinishedBatch(*plan))
            plan = std::move(unfinished);
    if (!plan->pairs.empty()) {
        emit pairsShown(plan);
    } else if (plan->refusal == Plan::Refusal::CountMismatch) {
        emit textShown(QString::fromUtf8(countMismatchText(plan->entryCount, plan->nameCount)));
    } else if (const auto text = previewText(vexmor::fileURLFromNativePath(*folder_),
                   vexmor::fileURLFromNativePath(*namesInUse()), options_.literal)) {
        // A plan refused before pairing (the last batch did not finish, an input cannot be
        // read) still has the engine's preview text.
        emit textShown(*text);
    }
    shown_ = plan;
    // The pairs that will be skipped can be listed before Continue, as those that were after it.
    details_ = plan->skipped > 0 && !plan->refused() ? skippedList(*plan) : QString();
    detailsIntro_ = tr("These pairs will not be renamed:");
    setStatus(planStatus(*plan, *namesInUse()), plan->refused() ? detailsOf(*plan) : QString());
    Offers offers = offersFor(*folder_, plan->lastBatch, plan.get());
    offers.details = !details_.isEmpty();
    offer(offers);
}

void WindowPresenter::continue_()
{
    if (isRunning())
        return;
    if (!folder_ || !namesInUse())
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
    BatchOptions options = shown_ && apply ? shown_->options : planOptions();
    // The window shows the skipped pairs only: the outcome of every pair is not even made.
    options.everyOutcome = false;
    auto* job = new BatchJob(kind, *folder_, namesInUse().value_or(QByteArray()), options,
        apply ? shown_ : nullptr, this);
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
    //: %1 is the count done so far, %Ln all of them.
    const QString text = kind == BatchJob::Kind::Apply
        ? tr("Renaming %1 of %2\u2026").arg(number(done), number(total))
        : (kind == BatchJob::Kind::Undo
                ? tr("Putting back %1 of %Ln names\u2026", nullptr, int(total))
                : tr("Finishing the last batch: %1 of %Ln names\u2026", nullptr, int(total)))
              .arg(number(done));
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
    if (reportFilter_) {
        BatchReport r = job->report();
        reportFilter_(r);
        report(*job, r);
    } else {
        report(*job, job->report());
    }
    emit batchFinished();
}

void WindowPresenter::refuse(const QString& text, const QString& details)
{
    setStatus(text, details);
    QApplication::beep();
    emit beeped();
}

void WindowPresenter::report(const BatchJob& job, const BatchReport& r)
{
    const QByteArray folder = folderPathOf(job.folderPath());
    if (r.unrecorded) {
        // The moves were made, but the journal could not record the end of the batch: it counts
        // as interrupted, and only Resume or Undo settles it.
        updatePreview();
        details_ = detailsList(r.skipped);
        detailsIntro_ = tr("These pairs were not renamed:");
        refuse(refusalStatus(job.kind(), r, job.namesPath()), detailsOf(r));
        Offers offers;
        offers.resume = offers.undo = true;
        offers.details = !r.skipped.empty();
        return offer(offers);
    }
    if (r.status == BatchReport::Status::Refused) {
        // What the disk gives is not what was shown: show it.
        if (job.kind() == BatchJob::Kind::Apply
            && (r.refusal == Plan::Refusal::Changed || !shown_ || r.refusal != shown_->refusal
                || r.why != shown_->why
                || (r.refusal == Plan::Refusal::CountMismatch
                    && (r.entryCount != shown_->entryCount || r.nameCount != shown_->nameCount))))
            updatePreview();
        return refuse(refusalStatus(job.kind(), r, job.namesPath()), detailsOf(r));
    }

    // The names on disk are those of the preview's folder no more.
    if (job.kind() != BatchJob::Kind::Apply) {
        if (job.planAfter() && namesInUse() && job.namesPath() == *namesInUse())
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
            //: %1 is "%Ln entries", those renamed; %Ln counts the skipped ones.
            text = tr("Renamed %1; %Ln were skipped.", nullptr, int(skipped)).arg(entries(r.done));
        else if (r.unchanged > 0)
            //: %1 is "%Ln entries", those renamed; %Ln counts those that had their names.
            text = tr("Renamed %1; %Ln already had their new names.", nullptr, int(r.unchanged))
                       .arg(entries(r.done));
        else
            text = r.done == 1 ? tr("Renamed the one entry.")
                               : tr("Renamed all %Ln entries.", nullptr, int(r.done));
        break;
    case BatchJob::Kind::Undo:
        //: %1 is "%Ln entries have their old names again"; %Ln counts those that could not.
        text = skipped > 0
            ? tr("Undid the last batch: %1; %Ln could not be put back.", nullptr, int(skipped))
                  .arg(tr("%Ln entries have their old names again", nullptr, int(r.done)))
            : tr("Undid the last batch: %Ln entries have their old names again.", nullptr,
                int(r.done));
        break;
    case BatchJob::Kind::Resume:
        //: %1 is "%Ln entries have their new names"; %Ln counts the skipped ones.
        text = skipped > 0
            ? tr("Finished the last batch: %1; %Ln were skipped.", nullptr, int(skipped))
                  .arg(tr("%Ln entries have their new names", nullptr, int(r.done)))
            : tr(
                "Finished the last batch: %Ln entries have their new names.", nullptr, int(r.done));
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
