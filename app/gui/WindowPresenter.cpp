#include "WindowPresenter.h"

#include "Wording.h"

#include "core/Folder.h"
#include "core/Journal.h"
#include "core/Planning.h"
#include "core/RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QLocale>
#include <QSaveFile>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// The names of a names file, `count` of them: those of `with` from line `first` on, those of
// `names` elsewhere, and empty ones where neither has a name.
QByteArray namesFileText(const std::vector<QByteArray>& names, size_t first,
    const std::vector<QByteArray>& with, size_t count)
{
    const auto nameAt = [&](size_t i) -> const QByteArray& {
        static const QByteArray none;
        if (i >= first && i - first < with.size())
            return with[i - first];
        return i < names.size() ? names[i] : none;
    };
    qsizetype size = 0;
    for (size_t i = 0; i < count; ++i)
        size += nameAt(i).size() + 1;
    QByteArray text;
    text.reserve(size);
    for (size_t i = 0; i < count; ++i) {
        text += nameAt(i);
        text += '\n';
    }
    return text;
}

// A file the user keeps: written whole or not at all.
bool saveFile(const QByteArray& path, const QByteArray& bytes)
{
    QSaveFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The window's own file of edited names, rewritten at every edit: whole or not at all (a batch
// reads it), but not synced, since it is read back at once and a crash loses only what was not
// saved anyway. Why it could not be written, or nothing.
QString writeScratchFile(const QByteArray& path, const QByteArray& bytes)
{
    const QByteArray next = path + ".next";
    QFile file(QFile::decodeName(next));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush())
        return file.errorString();
    file.close();
    if (::rename(next.constData(), path.constData()) != 0) {
        const int error = errno;
        ::unlink(next.constData());
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return {};
}

} // namespace

bool WindowPresenter::readsNamesFile() const
{
    return shown_ && !shown_->options.pairs
        && (shown_->refusal == Plan::Refusal::None
            || shown_->refusal == Plan::Refusal::CountMismatch);
}

bool WindowPresenter::changeNames(size_t first, std::vector<QByteArray> with, size_t count,
    std::shared_ptr<const Plan> plan, bool record, planning::Inputs* in)
{
    // Never the user's names file: that one changes only through saveNames.
    std::vector<QByteArray> base;
    if (!edited_)
        base = currentNames();
    const std::vector<QByteArray>& names = edited_ ? *edited_ : base;
    // The count of names: `count`, or more when `with` goes beyond it.
    count = std::max(count, first + with.size());
    QByteArray text = namesFileText(names, first, with, count);
    // Only names that were written are taken: a batch and the next plan read them back.
    if (const QString problem = writeScratchFile(editedNamesPath(), text); !problem.isEmpty()) {
        refuse(tr("Could not keep the edited names in a temporary file: %1.").arg(problem));
        return false;
    }
    if (record) {
        // What the change replaces: the lines it changes, or every name when the count changes.
        EditStep step;
        step.count = names.size();
        if (count == names.size())
            step.names.assign(
                names.begin() + qsizetype(first), names.begin() + qsizetype(first + with.size()));
        else
            step.names = names;
        step.first = count == names.size() ? first : 0;
        editHistory_.push_back(std::move(step));
    }
    const bool firstEdit = !edited_;
    if (firstEdit) {
        savedNames_ = readsNamesFile() ? base : std::vector<QByteArray>();
        edited_ = std::move(base);
    }
    edited_->resize(count);
    std::move(with.begin(), with.end(), edited_->begin() + qsizetype(first));
    if (firstEdit)
        emit editedChanged(true);
    if (plan)
        show(std::move(plan));
    else
        planNames(std::move(text), in);
    return true;
}

void WindowPresenter::planNames(QByteArray text, planning::Inputs* opened)
{
    madeNames_.clear();
    if (isRunning() || !folder_)
        return;
    // An edit changes the names only: the folder's listing of the first edit serves the next
    // ones, so that an edit does not list 100,000 entries again. Continue plans from the disk
    // afresh and refuses when its pairing is not the one shown.
    std::optional<planning::Inputs> own;
    planning::Inputs& in = opened ? *opened : own.emplace(*folder_);
    if (!listed_ && in.folder.isOpen())
        listed_ = in.folder.list();
    if (!listed_)
        return updatePreview();
    in.listing = *listed_;
    // The listing looks its entries up (sizes, times, types) through the folder open now.
    in.listing->dirfd = in.folder.fd();
    in.names = NamesFile::fromBytes(std::move(text));
    show(std::make_shared<Plan>(planning::planFrom(in, options_, editedNamesPath())));
}

namespace {

// A plan made from another by an edit: the copy views the other's buffers, which it shares, and
// the new names of the edits since the last full plan, which it holds.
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

// Whether a pair takes its turn in a batch in order: one whose new name is its old one, or cannot
// be a name, never does.
bool tries(const PlannedPair& p)
{
    return p.fate != PlannedPair::Fate::Unchanged && p.skip != SkipReason::Unusable;
}

constexpr size_t kMostNamesRechecked = 64; // beyond, an edit is planned in full

// Whether a names file gives back `name` on line `line` of `count` as it is: one without a line
// break, and on the first or the last line neither empty nor with white space (or, first, a
// byte-order mark) at that end, since the file is trimmed of those as a whole.
bool keptByNamesFile(QByteArrayView name, size_t line, size_t count)
{
    const QString text = QString::fromUtf8(name);
    const vexmor::CharacterSet& breaks = vexmor::CharacterSet::newlineCharacterSet();
    const vexmor::CharacterSet& space = vexmor::CharacterSet::whitespaceAndNewlineCharacterSet();
    for (const QChar c : text)
        if (breaks.characterIsMember(c.unicode()))
            return false;
    const bool first = line == 0, last = line + 1 == count;
    if ((first || last) && text.isEmpty())
        return false;
    return !(first
               && (space.characterIsMember(text.front().unicode()) || text.front() == u'\uFEFF'))
        && !(last && space.characterIsMember(text.back().unicode()));
}

} // namespace

std::shared_ptr<const Plan> WindowPresenter::planOfEdit(
    size_t line, const QByteArray& given, QByteArray& made) const
{
    const Plan* shown = shown_.get();
    if (!shown || shown->refused() || shown->options.reorder || shown->options.pairs
        || line >= shown->pairs.size() || shown->steps.size() > shown->pairs.size()
        || !keptByNamesFile(given, line, nameCount()))
        return nullptr;
    const PlannedPair& before = shown->pairs[line];
    // The name the plan gives the pair: with the extensions kept, the given one with the
    // extension that the pair's new name shows; unknown when that name is empty.
    made = given;
    if (shown->options.keepExtension && !given.isEmpty()) {
        const QByteArrayView was = givenName(line);
        if (was.isEmpty() || !before.newName.startsWith(was))
            return nullptr;
        made += before.newName.sliced(was.size());
    }

    auto edited = std::make_shared<EditedPlan>();
    edited->plan = *shown;
    edited->madeNames = madeNames_;
    edited->madeNames.push_back(made);
    Plan& plan = edited->plan;
    const auto count = [&plan](PlannedPair::Fate fate, int by) {
        size_t& counter = fate == PlannedPair::Fate::Rename ? plan.renamed
            : fate == PlannedPair::Fate::Unchanged          ? plan.unchanged
                                                            : plan.skipped;
        counter += size_t(by);
    };

    // The pair's own fate, as planning gives it before the names are compared; a pair that tries
    // is renamed unless the check of its new name below finds that name held.
    PlannedPair& p = plan.pairs[line];
    const bool triedBefore = tries(p);
    const QByteArrayView was = p.newName;
    count(p.fate, -1);
    p.newName = QByteArrayView(edited->madeNames.back());
    p.skip = SkipReason::None;
    p.reason.clear();
    const long fromSystem = ::pathconf(shown->folderPath.constData(), _PC_NAME_MAX);
    if (const std::optional<QString> unusable
        = detail::unusableNameReason(p.newName, fromSystem > 0 ? fromSystem : 255)) {
        p.fate = PlannedPair::Fate::Skip;
        p.skip = SkipReason::Unusable;
        p.reason = *unusable;
    } else {
        p.fate = p.newName == p.oldName ? PlannedPair::Fate::Unchanged : PlannedPair::Fate::Rename;
    }
    count(p.fate, +1);

    // In order, a pair's fate depends only on the names its entry leaves and takes: the holder of
    // its new name when its turn comes. The edit changes who wants the old and the new name, and
    // may change whether its entry leaves its own; each pair whose fate changes may change whether
    // its entry leaves its name in turn. Those names alone are checked again, each by replaying
    // what befalls it: its first holder (the entry of that name, an entry outside the batch, or
    // none), the departure of that entry, and the pairs that want it, in pair order.
    constexpr std::int64_t kFree = -2, kOutside = -1;
    std::vector<QByteArrayView> toCheck { was, p.oldName, p.newName };
    for (size_t checked = 0; !toCheck.empty(); ++checked) {
        if (checked == kMostNamesRechecked)
            return nullptr;
        const QByteArrayView name = toCheck.back();
        toCheck.pop_back();
        if (name.isEmpty())
            continue;
        std::int64_t entry = -1;
        std::vector<size_t> wanting;
        for (size_t j = 0; j < plan.pairs.size(); ++j) {
            const PlannedPair& q = plan.pairs[j];
            if (q.oldName == name)
                entry = std::int64_t(j);
            else if (q.newName == name && tries(q))
                wanting.push_back(j);
        }
        if (wanting.empty())
            continue;
        std::int64_t holder = entry >= 0                   ? entry
            : occurrencesInListing(plan.listing, name) > 0 ? kOutside
                                                           : kFree;
        bool movedIn = false;
        for (const size_t j : wanting) {
            if (entry >= 0 && holder == entry && size_t(entry) < j
                && plan.pairs[size_t(entry)].fate == PlannedPair::Fate::Rename)
                holder = kFree; // the entry has left the name
            PlannedPair::Fate fate = PlannedPair::Fate::Skip;
            SkipReason skip = SkipReason::None;
            if (holder == kFree) {
                fate = PlannedPair::Fate::Rename;
                holder = std::int64_t(j);
                movedIn = true;
            } else {
                skip = holder == kOutside      ? SkipReason::TakenOutside
                    : movedIn                  ? SkipReason::TakenByEarlierPair
                    : holder > std::int64_t(j) ? SkipReason::HeldByLaterPair
                                               : SkipReason::HeldByStayingEntry;
            }
            PlannedPair& q = plan.pairs[j];
            if (q.fate == fate && q.skip == skip)
                continue;
            const bool leftBefore = q.fate == PlannedPair::Fate::Rename;
            count(q.fate, -1);
            q.fate = fate;
            q.skip = skip;
            q.reason = planning::reasonText(skip);
            count(q.fate, +1);
            if (leftBefore != (fate == PlannedPair::Fate::Rename))
                toCheck.push_back(q.oldName);
        }
    }
    // Without reordering there is one move per pair that tries, in pair order.
    if (tries(p) != triedBefore) {
        const auto at = std::lower_bound(plan.steps.begin(), plan.steps.end(), line,
            [](const Step& s, size_t pair) { return s.pair < pair; });
        if (triedBefore)
            plan.steps.erase(at);
        else
            plan.steps.insert(at, Step { std::uint32_t(line) });
    }
    return std::shared_ptr<const Plan>(edited, &edited->plan);
}

std::vector<QByteArray> WindowPresenter::currentNames() const
{
    if (edited_)
        return *edited_;
    // The names file's names, as the plan shown read them (without what the plan adds to them).
    std::vector<QByteArray> names;
    if (!shown_)
        return names;
    names.reserve(shown_->names.count());
    for (size_t i = 0; i < shown_->names.count(); ++i)
        names.emplace_back(shown_->names.name(i).toByteArray());
    return names;
}

size_t WindowPresenter::nameCount() const
{
    return edited_ ? edited_->size() : shown_ ? shown_->names.count() : 0;
}

QByteArrayView WindowPresenter::givenName(size_t line) const
{
    if (edited_)
        return line < edited_->size() ? QByteArrayView((*edited_)[line]) : QByteArrayView();
    return shown_ && line < shown_->names.count() ? shown_->names.name(line) : QByteArrayView();
}

QByteArray WindowPresenter::nameOfShown(size_t line, const QString& shown) const
{
    QByteArray name = shown.toUtf8();
    // With the extensions kept, a name typed as the preview shows it loses the extension that
    // the plan adds, rather than getting it twice.
    if (shown_ && line < shown_->pairs.size() && line < nameCount()) {
        const QByteArrayView made = shown_->pairs[line].newName;
        const QByteArrayView given = givenName(line);
        if (made.size() > given.size() && made.startsWith(given)) {
            const QByteArrayView added = made.sliced(given.size());
            if (name.endsWith(added))
                name.chop(added.size());
        }
    }
    return name;
}

bool WindowPresenter::isLineEdited(size_t line) const
{
    return edited_ && line < edited_->size()
        && (line >= savedNames_.size() || (*edited_)[line] != savedNames_[line]);
}

bool WindowPresenter::isLineEditable(size_t line) const
{
    // A map of old to new names is edited in its own file, not line by line here; the rows of an
    // unfinished batch are its journal's moves, which Resume and Undo carry out as they are.
    return !isRunning() && folder_ && scratch_.isValid() && readsNamesFile()
        && line < shown_->pairs.size();
}

bool WindowPresenter::refuseEdit(size_t line)
{
    if (isLineEditable(line))
        return false;
    if (!isRunning() && shown_ && shown_->refusal == Plan::Refusal::Unfinished
        && line < shown_->pairs.size())
        refuse(tr("These lines are what Resume would still do and what Undo would put back: "
                  "resume or undo the last batch before editing names."));
    return true;
}

void WindowPresenter::editName(size_t line, const QString& name)
{
    if (refuseEdit(line))
        return;
    const QByteArray bytes = nameOfShown(line, name);
    if (line < nameCount() && givenName(line) == bytes)
        return;
    // An edit that touches few pairs is checked again there only; the others plan in full.
    QByteArray made;
    std::shared_ptr<const Plan> plan = planOfEdit(line, bytes, made);
    if (!changeNames(line, { bytes }, nameCount(), plan, true))
        return;
    if (plan)
        madeNames_.push_back(std::move(made));
}

void WindowPresenter::pasteNames(size_t line, const QStringList& names)
{
    if (refuseEdit(line))
        return;
    if (names.size() == 1)
        return editName(line, names.front());
    // As far as there are rows: after a count mismatch, an entry without a name gets one.
    std::vector<QByteArray> with;
    bool same = true;
    for (qsizetype i = 0; i < names.size() && line + size_t(i) < shown_->pairs.size(); ++i) {
        with.push_back(nameOfShown(line + size_t(i), names[i]));
        same = same && line + size_t(i) < nameCount() && givenName(line + size_t(i)) == with.back();
    }
    if (!same)
        changeNames(line, std::move(with), nameCount(), nullptr, true);
}

bool WindowPresenter::startFromEntries()
{
    if (isRunning() || !folder_ || !scratch_.isValid())
        return false;
    // The folder's listing once: kept from the last edit, or made now for this plan and the
    // next edits.
    planning::Inputs in(*folder_);
    if (!listed_ && in.folder.isOpen())
        listed_ = in.folder.list();
    if (!listed_) {
        setStatus(tr("Cannot list the folder \u201C%1\u201D.")
                      .arg(vexmor::lastPathComponent(vexmor::fileURLFromNativePath(*folder_))));
        return false;
    }
    // As the plan takes part: only the entries that match, in the plan's order.
    Listing listing = *listed_;
    listing.dirfd = in.folder.fd();
    listing.keepOnly(options_.only);
    const std::vector<size_t> order = listing.order(options_.effectiveOrder(), options_.reverse);
    std::vector<QByteArray> names;
    names.reserve(order.size());
    for (size_t i : order) {
        const QByteArrayView bytes = listing.visible[i].bytes();
        // The names file is UTF-8: a name that is not is taken as its text shows.
        QByteArray name
            = bytes.isValidUtf8() ? bytes.toByteArray() : QString::fromUtf8(bytes).toUtf8();
        // Without the extension that the plan adds back, by planning's own rule (folders have
        // none, and the listing tells which entries are folders).
        if (options_.keepExtension) {
            const QByteArrayView extension = planning::extensionOfName(bytes);
            if (!extension.isEmpty() && name.endsWith(extension)
                && !planning::isFolder(in.folder.fd(), listing, listing.all[listing.visibleAt[i]]))
                name.chop(extension.size());
        }
        names.push_back(std::move(name));
    }
    const size_t count = names.size();
    // Taking the entries' names can be undone back to edited names.
    const bool record = edited_.has_value();
    return changeNames(0, std::move(names), count, nullptr, record, &in);
}

bool WindowPresenter::undoEdit()
{
    if (isRunning() || editHistory_.empty() || !edited_)
        return false;
    EditStep& step = editHistory_.back();
    QByteArray made;
    std::shared_ptr<const Plan> plan;
    if (step.names.size() == 1 && step.count == edited_->size())
        plan = planOfEdit(step.first, step.names.front(), made);
    if (!changeNames(step.first, step.names, step.count, plan, false))
        return false; // the step stays, to be tried again
    if (plan)
        madeNames_.push_back(std::move(made));
    editHistory_.pop_back();
    return true;
}

bool WindowPresenter::saveNames(const QByteArray& path)
{
    if (!edited_)
        return false;
    if (!saveFile(path, namesFileText(*edited_, 0, {}, edited_->size()))) {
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
    // The journal that planning read to find the batch unfinished.
    const std::shared_ptr<const journal::Journal>& batch = refused.unfinishedJournal;
    if (!batch || batch->moves.empty() || batch->folderDevice != refused.folderDevice
        || batch->folderInode != refused.folderInode
        || (batch->state != journal::State::Applying && batch->state != journal::State::Undoing))
        return nullptr;
    const int dirfd = ::open(refused.folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0)
        return nullptr;
    const bool undoing = batch->state == journal::State::Undoing;
    auto made = std::make_shared<Plan>();
    Plan& plan = *made;
    takeRefusal(plan, refused);
    // The rows view the journal's names: the plan holds the journal.
    plan.unfinishedJournal = batch;
    plan.pairs.reserve(batch->moves.size());
    // Where each entry is now, by its inode: at its new name, at its old one, or at neither.
    const auto isAt = [dirfd](const QByteArray& name, std::uint64_t inode) {
        struct stat st { };
        return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && std::uint64_t(st.st_ino) == inode;
    };
    for (const journal::Move& move : batch->moves) {
        PlannedPair p;
        p.oldName = QByteArrayView(move.from);
        p.newName = QByteArrayView(move.to);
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
    return made;
}

std::shared_ptr<const Plan> WindowPresenter::planOfMismatch(const Plan& refused) const
{
    // The refused plan pairs as far as the shorter list goes and keeps what is left of the other;
    // its rows view its buffers, which the copy shares.
    if (refused.entriesWithoutName.empty() && refused.namesWithoutEntry.empty())
        return nullptr;
    auto made = std::make_shared<Plan>(refused);
    Plan& plan = *made;
    plan.renamed = plan.unchanged = plan.skipped = 0;
    plan.pairs.reserve(
        plan.pairs.size() + plan.entriesWithoutName.size() + plan.namesWithoutEntry.size());
    for (const QByteArrayView entry : plan.entriesWithoutName) {
        PlannedPair p;
        p.oldName = entry;
        p.fate = PlannedPair::Fate::Skip;
        p.reason = tr(
            "this entry has no name: the names file lists %Ln names", nullptr, int(plan.nameCount));
        plan.pairs.push_back(std::move(p));
    }
    for (const QByteArrayView name : plan.namesWithoutEntry) {
        PlannedPair p;
        p.newName = name;
        p.fate = PlannedPair::Fate::Skip;
        p.reason = tr("this name has no entry: the folder has %1").arg(entries(plan.entryCount));
        plan.pairs.push_back(std::move(p));
    }
    for (const PlannedPair& p : plan.pairs) {
        plan.renamed += p.fate == PlannedPair::Fate::Rename;
        plan.unchanged += p.fate == PlannedPair::Fate::Unchanged;
        plan.skipped += p.fate == PlannedPair::Fate::Skip;
    }
    return made;
}

void WindowPresenter::show(std::shared_ptr<const Plan> plan)
{
    // Counts that differ: the pairing as far as it goes, and the entries without a name or the
    // names without an entry, marked.
    if (plan->refusal == Plan::Refusal::CountMismatch)
        if (auto rows = planOfMismatch(*plan))
            plan = std::move(rows);
    // For a folder whose last batch did not finish, what Resume and Undo would do, from its
    // journal; never a fresh pairing, which neither would carry out.
    if (plan->refusal == Plan::Refusal::Unfinished) {
        if (auto unfinished = planOfUnfinishedBatch(*plan)) {
            plan = std::move(unfinished);
        } else {
            auto bare = std::make_shared<Plan>();
            takeRefusal(*bare, *plan);
            plan = std::move(bare);
        }
    }
    shown_ = plan;
    const QString status = planStatus(*plan, namesInUse().value_or(QByteArray()));
    // A plan refused before pairing (an input cannot be read) shows why instead.
    if (!plan->pairs.empty())
        emit pairsShown(plan);
    else
        emit textShown(status);
    // The pairs that will be skipped can be listed before Continue, as those that were after it.
    details_ = plan->skipped > 0 && !plan->refused() ? skippedList(*plan) : QString();
    detailsIntro_ = tr("These pairs will not be renamed:");
    setStatus(status, plan->refused() ? detailsOf(*plan) : QString());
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
