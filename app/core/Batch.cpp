#include "Batch.h"

#include "Journal.h"
#include "Planning.h"

#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

using namespace planning;

BatchReport refusedReport(
    const QByteArray& message, Plan::Refusal refusal = Plan::Refusal::JournalUnusable)
{
    BatchReport r;
    r.status = BatchReport::Status::Refused;
    r.message = message;
    r.refusal = refusal;
    return r;
}

BatchReport refusedReport(const Plan& plan)
{
    BatchReport r = refusedReport(plan.message, plan.refusal);
    r.entryCount = plan.entryCount;
    r.nameCount = plan.nameCount;
    r.refusalPath = plan.refusalPath;
    r.refusalError = plan.refusalError;
    for (QByteArrayView name : plan.entriesWithoutName)
        r.entriesWithoutName.push_back(name.toByteArray());
    for (QByteArrayView name : plan.namesWithoutEntry)
        r.namesWithoutEntry.push_back(name.toByteArray());
    return r;
}

PairOutcome outcomeOf(QByteArrayView oldName, QByteArrayView newName)
{
    PairOutcome o;
    o.oldBytes = oldName.toByteArray();
    o.newBytes = newName.toByteArray();
    o.oldName = detail::NameRef(oldName).text();
    o.newName = detail::NameRef(newName).text();
    return o;
}

// Reports progress a few times a second and records it in the journal, cheaply: the clock is read
// once every 64 moves.
class Progress {
public:
    Progress(const BatchObserver& observer, journal::Writer& writer, size_t total)
        : observer_(observer)
        , writer_(writer)
        , total_(total)
        , last_(std::chrono::steady_clock::now())
    {
    }
    void moved(size_t step)
    {
        if (observer_.afterMove)
            observer_.afterMove(step);
        if ((step & 63) != 63)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100) && (step & 4095) != 4095)
            return;
        last_ = now;
        writer_.mark("done " + QByteArray::number(qulonglong(step + 1)));
        if (observer_.progress)
            observer_.progress(step + 1, total_);
    }

private:
    const BatchObserver& observer_;
    journal::Writer& writer_;
    size_t total_;
    std::chrono::steady_clock::time_point last_;
};

// Finds the entries of a folder again by the device and inode its listing gave them, which is what
// stat gives too, except at a name that something is mounted on: stat sees the root of the mount
// there, and only the listing knows the entry underneath. Such an entry cannot be renamed while it
// is mounted on, so the folder is listed for it once, when the first one is met, and stays true
// for it.
class Places {
public:
    explicit Places(const Folder& folder)
        : folder_(folder)
    {
    }

    int fd() const { return folder_.fd(); }

    // True when `name` in the folder is the entry with `device` and `inode`.
    bool isAt(std::uint64_t device, std::uint64_t inode, const QByteArray& name)
    {
        struct statx sx { };
        if (::statx(folder_.fd(), name.constData(), AT_SYMLINK_NOFOLLOW, STATX_INO, &sx) != 0) {
            if (errno != ENOSYS)
                return false;
            struct stat st { };
            return ::fstatat(folder_.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && std::uint64_t(st.st_ino) == inode && std::uint64_t(st.st_dev) == device;
        }
        if (!(sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_MOUNT_ROOT))
            return sx.stx_ino == inode
                && std::uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor)) == device;
        if (!covered_) {
            covered_.emplace();
            if (const std::optional<Listing> listing = folder_.list())
                for (const Listing::Entry& e : listing->all)
                    covered_->insert(listing->nameOf(e).toByteArray(), { e.device, e.inode });
        }
        const auto it = covered_->constFind(name);
        return it != covered_->cend() && it->first == device && it->second == inode;
    }

private:
    const Folder& folder_;
    // name to device and inode, as listed
    std::optional<QHash<QByteArray, std::pair<std::uint64_t, std::uint64_t>>> covered_;
};

bool exists(int dirfd, const QByteArray& name)
{
    struct stat st { };
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entries of a journal, each with its first and last name, in the order of their first move.
struct JournalEntry {
    std::uint64_t device;
    std::uint64_t inode;
    size_t first; // its first move
    size_t last; // its last move

    bool moves(const journal::Move& m) const { return m.inode == inode && m.device == device; }
};

std::vector<JournalEntry> entriesOf(const journal::Journal& j)
{
    std::vector<JournalEntry> entries;
    QHash<std::pair<std::uint64_t, std::uint64_t>, size_t> index;
    for (size_t k = 0; k < j.moves.size(); ++k) {
        const journal::Move& m = j.moves[k];
        const auto it = index.constFind({ m.device, m.inode });
        if (it == index.cend()) {
            index.insert({ m.device, m.inode }, entries.size());
            entries.push_back({ m.device, m.inode, k, k });
        } else {
            entries[*it].last = k;
        }
    }
    return entries;
}

// Why an entry is not where it should be, from what is at the names of its moves.
QString whereabouts(Places& places, const journal::Journal& j, const JournalEntry& e,
    const QByteArray& wanted, const QByteArray& stayed, int error)
{
    if (places.isAt(e.device, e.inode, stayed)) {
        if (error == EEXIST || (error == 0 && exists(places.fd(), wanted)))
            return u"the name is taken by another entry"_s;
        return error ? QString::fromLocal8Bit(std::strerror(error)) : u"the entry keeps its name"_s;
    }
    for (size_t k = e.first; k <= e.last; ++k) {
        const journal::Move& m = j.moves[k];
        if (!e.moves(m))
            continue;
        for (const QByteArray& name : { m.from, m.to, j.caseTemporary(k) })
            if (name != wanted && name != stayed && places.isAt(e.device, e.inode, name))
                return u"the entry is now named "_s + detail::NameRef(name).text();
    }
    return u"the entry is no longer in the folder under a name of this batch"_s;
}

enum class Direction { Forward, Backward };

// What became of each entry of the journal after its moves were carried in `direction`: done when
// it is at its last name (forward) or its first (backward), else reported with where it is.
BatchReport reportOf(
    Places& places, const journal::Journal& j, const std::vector<int>& errors, Direction direction)
{
    BatchReport report;
    for (const JournalEntry& e : entriesOf(j)) {
        const bool forward = direction == Direction::Forward;
        const QByteArray& wanted = forward ? j.moves[e.last].to : j.moves[e.first].from;
        const QByteArray& left = forward ? j.moves[e.first].from : j.moves[e.last].to;
        if (places.isAt(e.device, e.inode, wanted)) {
            ++report.done;
            continue;
        }
        int error = 0;
        for (size_t k = e.first; k <= e.last; ++k)
            if (e.moves(j.moves[k]) && errors[k])
                error = errors[k];
        PairOutcome o = outcomeOf(left, wanted);
        o.result = PairOutcome::Result::Failed;
        o.error = error;
        o.reason = whereabouts(places, j, e, wanted, left, error);
        report.skipped.push_back(std::move(o));
    }
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

// Carries the journal's moves in `direction`: forward, each move whose entry is still where the
// move starts is made, and a case-only rename cut short is completed; backward, the moves are
// taken back, last first. Then every entry is checked at its last name (forward) or its first.
BatchReport carry(const Folder& folder, journal::Journal& j, journal::Writer& writer,
    const BatchObserver& observer, Direction direction)
{
    const bool forward = direction == Direction::Forward;
    detail::Mover mover(folder.fd());
    std::vector<int> errors(j.moves.size(), 0);
    Progress progress(observer, writer, j.moves.size());
    Places places(folder);
    for (size_t done = 0; done < j.moves.size(); ++done) {
        const size_t k = forward ? done : j.moves.size() - 1 - done;
        const journal::Move& m = j.moves[k];
        const QByteArray& start = forward ? m.from : m.to;
        const QByteArray& end = forward ? m.to : m.from;
        const QByteArray temporary = j.caseTemporary(k);
        if (forward && places.isAt(m.device, m.inode, end)) {
            // done already
        } else if (places.isAt(m.device, m.inode, start)) {
            errors[k] = mover.move(start.constData(), end.constData(), [&] { return temporary; });
        } else if (places.isAt(m.device, m.inode, temporary)) {
            errors[k] = mover.moveNoReplace(temporary.constData(), end.constData());
            // A resume that cannot complete a case-only rename puts the old name back.
            if (forward && errors[k] != 0)
                mover.moveNoReplace(temporary.constData(), m.from.constData());
        }
        progress.moved(done);
    }
    return reportOf(places, j, errors, direction);
}

} // namespace

BatchReport applyBatch(const QByteArray& folderPath, const QByteArray& namesPath,
    BatchOptions options, const Plan* shown, const BatchObserver& observer)
{
    // The plan is changed below (its names get terminating NUL bytes), so it is not const.
    Inputs in(folderPath);
    if (!in.folder.isOpen()) {
        readInto(in, namesPath);
        return refusedReport(planFrom(in, options, namesPath));
    }
    const journal::FolderLock lock(in.folder.device(), in.folder.inode());
    if (lock.busy())
        return refusedReport(busyMessage(in.folder.path()), Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot write the journal in the state folder");
    readInto(in, namesPath);
    Plan plan = planFrom(in, options, namesPath);
    if (plan.refused())
        return refusedReport(plan);

    if (shown && !plan.samePairing(*shown))
        return refusedReport(
            "the folder or the names file changed since the preview", Plan::Refusal::Changed);

    journal::Journal j;
    j.batch = journal::newBatchId();
    j.folderPath = plan.folderPath;
    j.folderDevice = plan.folderDevice;
    j.folderInode = plan.folderInode;
    j.created = std::int64_t(std::time(nullptr));
    j.literal = options.literal != 0;
    j.reorder = options.reorder;

    // The moves name views of the plan's own buffers: the names of the listing end with a NUL
    // byte already, and the new names get one in place of the break that follows each.
    plan.names.terminateNames();
    std::vector<QByteArray> temporaries;
    for (const Step& s : plan.steps)
        if (s.toTemporary >= 0)
            temporaries.push_back(j.temporary(size_t(s.toTemporary)));
    std::vector<journal::MoveView> moves;
    moves.reserve(plan.steps.size());
    for (const Step& s : plan.steps) {
        const PlannedPair& p = plan.pairs[s.pair];
        moves.push_back({ p.device, p.inode,
            s.fromTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.fromTemporary)]) : p.oldName,
            s.toTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.toTemporary)]) : p.newName });
    }

    // What became of each pair: as planned, until its move says otherwise.
    struct Result {
        PairOutcome::Result result = PairOutcome::Result::Moved;
        int error = 0;
        QString reason;
    };
    std::vector<Result> results(plan.pairs.size());
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        const PlannedPair& p = plan.pairs[i];
        Result& r = results[i];
        if (p.fate == PlannedPair::Fate::Unchanged) {
            r.result = PairOutcome::Result::Unchanged;
        } else if (p.skip == SkipReason::Unusable) {
            r.result = PairOutcome::Result::NotApplied;
            r.reason = p.reason;
        } else if (p.fate == PlannedPair::Fate::Skip) {
            r.result = PairOutcome::Result::Failed; // tried below, unless reordering left it out
            // A pair whose old name no entry has, or has twice, has no entry to try.
            r.error = p.skip == SkipReason::NotInFolder                                 ? ENOENT
                : p.skip == SkipReason::TakesNoPart || p.skip == SkipReason::NamedTwice ? 0
                                                                                        : EEXIST;
            r.reason = p.reason;
        }
    }

    if (!moves.empty()) {
        journal::Writer writer;
        if (!writer.create(j, moves))
            return refusedReport("cannot write the journal of the batch in the state folder");
        detail::Mover mover(in.folder.fd());
        Progress progress(observer, writer, moves.size());
        std::vector<bool> atTemporary(plan.pairs.size(), false);
        for (size_t k = 0; k < moves.size(); ++k) {
            const Step& s = plan.steps[k];
            Result& r = results[s.pair];
            const char* from = moves[k].from.data();
            const char* to = moves[k].to.data();
            if (s.fromTemporary >= 0 && !atTemporary[s.pair]) {
                progress.moved(k); // its move to the temporary name failed: it stayed
                continue;
            }
            const int error = mover.move(from, to, [&j, k] { return j.caseTemporary(k); });
            if (error == 0 && s.toTemporary >= 0) {
                atTemporary[s.pair] = true;
                progress.moved(k);
                continue; // the outcome is that of its move from the temporary name
            }
            if (error == 0) {
                r = Result {};
            } else {
                r.result = PairOutcome::Result::Failed;
                r.error = error;
                if (error != EEXIST || r.reason.isEmpty())
                    r.reason = QString::fromLocal8Bit(std::strerror(error));
                if (s.fromTemporary >= 0
                    && mover.moveNoReplace(from, plan.pairs[s.pair].oldName.data()) != 0)
                    // The new name was taken meanwhile, and so was the old one.
                    r.reason = u"left under the temporary name "_s + QString::fromUtf8(from);
            }
            progress.moved(k);
        }
        // Not synced: waiting for it would wait for the file system to commit every move of the
        // batch. A marker lost in a power cut leaves the batch looking unfinished, and resume
        // then finds every entry at its new name.
        writer.mark("finished");
        journal::prune(plan.folderDevice, plan.folderInode);
    }

    BatchReport report;
    report.entryCount = plan.entryCount;
    report.nameCount = plan.nameCount;
    if (options.everyOutcome)
        report.outcomes.reserve(plan.pairs.size());
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        const Result& r = results[i];
        const bool skipped = r.result == PairOutcome::Result::Failed
            || r.result == PairOutcome::Result::NotApplied;
        report.done += r.result == PairOutcome::Result::Moved;
        report.unchanged += r.result == PairOutcome::Result::Unchanged;
        if (!skipped && !options.everyOutcome)
            continue;
        PairOutcome o = outcomeOf(plan.pairs[i].oldName, plan.pairs[i].newName);
        o.result = r.result;
        o.error = r.error;
        o.reason = r.reason;
        if (skipped)
            report.skipped.push_back(o);
        if (options.everyOutcome)
            report.outcomes.push_back(std::move(o));
    }
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

namespace {

BatchReport recover(const QByteArray& folderPath, Direction wanted, const BatchObserver& observer)
{
    const Folder folder(folderPathOf(folderPath));
    if (!folder.isOpen())
        return refusedReport(
            "cannot open the folder " + folder.path() + ": " + errorText(folder.openError()));
    const journal::FolderLock lock(folder.device(), folder.inode());
    if (lock.busy())
        return refusedReport(busyMessage(folder.path()), Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot use the state folder");
    QByteArray unreadable;
    auto j = journal::latest(folder.device(), folder.inode(), &unreadable);
    if (!j)
        return refusedReport(unreadable.isEmpty() ? "there is no batch of " + folder.path() + " to "
                    + (wanted == Direction::Forward ? "resume" : "undo")
                                                  : "cannot read the journal " + unreadable);
    journal::Writer writer;
    if (!writer.open(*j))
        return refusedReport("cannot write the journal " + j->file);
    if (wanted == Direction::Forward) {
        if (j->state == journal::State::Finished || j->state == journal::State::Undone)
            return refusedReport("the last batch in " + folder.path()
                + " is not interrupted; there is nothing to resume");
        if (j->state == journal::State::Undoing)
            wanted = Direction::Backward; // what was cut short was an undo: it is finished
    } else if (j->state == journal::State::Undone) {
        return refusedReport(
            "the last batch in " + folder.path() + " was undone already; there is nothing to undo");
    }
    const bool forward = wanted == Direction::Forward;
    writer.mark(forward ? "resume" : "undo", true);
    BatchReport report = carry(folder, *j, writer, observer, wanted);
    writer.mark(forward ? "finished" : "undone", true);
    return report;
}

} // namespace

BatchReport resumeBatch(const QByteArray& folderPath, const BatchObserver& observer)
{
    return recover(folderPath, Direction::Forward, observer);
}

BatchReport undoBatch(const QByteArray& folderPath, const BatchObserver& observer)
{
    return recover(folderPath, Direction::Backward, observer);
}

LastBatch lastBatchOf(const QByteArray& folderPath)
{
    const Folder folder(folderPathOf(folderPath));
    if (!folder.isOpen())
        return LastBatch::None;
    {
        const journal::FolderLock lock(folder.device(), folder.inode());
        if (lock.busy())
            return LastBatch::Running;
    }
    return lastBatchFrom(journal::lastState(folder.device(), folder.inode()));
}

} // namespace vuvavir
