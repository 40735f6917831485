// Batches: the plan of an apply, checked before it runs, carried out with a journal, resumed
// after an interruption and undone afterwards.
//
//     Plan plan = planBatch(folderPath, namesPath, { .literal = 0, .reorder = false });
//     for (const PlannedPair& p : plan.pairs)
//         if (p.fate == PlannedPair::Fate::Skip) report(p.oldName, p.newName, p.reason);
//     BatchReport done = applyBatch(folderPath, namesPath, options);   // journalled
//     BatchReport back = undoBatch(folderPath);                         // the names come back
//
// Entries are paired from the disk at the time of each call, in name order, and a move never
// replaces anything. Before its first move every batch is written, synced, to a journal in the
// user's state folder (see Journal.h); resume and undo find each entry again by its device and
// inode, never by name alone, and trust the disk rather than the journal's last records.
#pragma once

#include "Journal.h"
#include "NamesFile.h"
#include "RenameEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vuvavir {

struct BatchOptions {
    int literal = 0; // 0 numeric order, any other value literal order
    bool reorder = false; // carry out chains, swaps and cycles within the batch in a working order
    bool everyOutcome = true; // an apply reports every pair, not only the skipped ones
    // Shell patterns (as fnmatch matches them): only the visible entries whose names match one
    // take part; the others keep their names and count nowhere, as hidden ones do. None: all.
    std::vector<QByteArray> only = {};
    // Each new name gets the entry's own extension (from the last dot of its name, for a name
    // that does not begin with it) appended; folders have none, and an empty new name stays
    // empty (it is never applied).
    bool keepExtension = false;
    // The order of the entries; Numeric with a nonzero `literal` is Literal. `reverse` turns it
    // round, ties included.
    Order order = Order::Numeric;
    bool reverse = false;

    // The names file holds pairs: two columns of delimited values, old name and new name (comma
    // for a .csv file, tab for any other; a first row "old", "new" is a header). Only the entries
    // named take part, in the rows' order; an old name that no visible entry has, or that is
    // named twice, is a skipped pair.
    bool pairs = false;

    Order effectiveOrder() const
    {
        return order == Order::Numeric && literal != 0 ? Order::Literal : order;
    }
};

struct PlannedPair {
    enum class Fate { Rename, Unchanged, Skip };
    QByteArrayView oldName; // bytes on disk (views into the plan's buffers)
    QByteArrayView newName; // UTF-8
    std::uint64_t device = 0; // of the entry, which a folder's entries may not share
    std::uint64_t inode = 0;
    Fate fate = Fate::Rename;
    SkipReason skip = SkipReason::None;
    QString reason; // why, for a skipped pair

    QString oldText() const { return detail::NameRef(oldName).text(); }
    QString newText() const { return detail::textOfName(newName); }
};

// One move of a batch. Without reordering there is one per pair that is tried; with it a cycle
// adds a move to a temporary name and one from it.
struct Step {
    std::uint32_t pair;
    std::int32_t fromTemporary = -1; // which temporary name the entry leaves, or -1: its old name
    std::int32_t toTemporary = -1; // which temporary name it goes to, or -1: its new name
};

// The state of a folder's last batch, for the window.
enum class LastBatch { None, Finished, Interrupted, Undone, Running };

// The facts of a refusal, which the command line and the window word each in their own way:
// planning and batches make no text of a refusal. `cause` says which refusal it is (finer than
// the kind that Plan::Refusal gives) and which of the other members it sets.
struct RefusalFacts {
    enum class Cause {
        None,
        FolderUnopened, // path: the folder; error
        FolderUnlisted, // path: the folder; error
        NamesUnreadable, // path: the names file ("-": standard input); namesProblem, error, badLine
        CountMismatch, // the counts of the plan or the report
        Unfinished, // path: the folder; hiddenName, an entry left under a hidden name (if any)
        Busy, // path: the folder
        StateUnusable, // journalProblem: why the state folder or its lock file cannot be used
        StateFolderUnwritable, // path: the state folder; error: why the journal cannot be written
        LastJournalUnreadable, // path: the journal, journalProblem (planning, before a batch)
        JournalUnusable, // path: the journal, journalProblem (resume and undo)
        JournalOfAnotherFolder, // path: the journal (undo)
        JournalUnwritable, // path: the journal; error
        StartUnrecorded, // path: the journal; error; task: Resume or Undo
        EndUnrecorded, // path: the journal; error; task (the moves were made)
        Changed, // the pairing on disk is no longer the one shown
        NothingToResume, // the folder has no batch
        NothingToUndo, // the folder has no batch
        EverythingUndone, // every kept batch of the folder is undone
        NotInterrupted, // the folder's last batch ended
        Remounted, // path: the journal; the folder's entries cannot be recognised after a remount
    };
    enum class Task { Apply, Resume, Undo };
    Cause cause = Cause::None;
    QByteArray path; // what the refusal is about, as the cause says
    QByteArray folderPath; // the folder of the batch, cleaned, whenever it is known
    int error = 0; // the errno value behind it, 0 when none
    NamesFile::Problem namesProblem = NamesFile::Problem::None;
    size_t badLine = 0; // for a names file that is not UTF-8, the line of its first bad byte
    // What is wrong with the journal, its lock file or the state folder, as the journal's reader
    // found it.
    journal::Problem journalProblem;
    QByteArray hiddenName;
    Task task = Task::Apply;

    bool operator==(const RefusalFacts&) const = default;
};

struct Plan {
    enum class Refusal {
        None,
        NoLocation, // a location is absent (nothing to do, not an error for the caller)
        FolderUnreadable, // cannot be opened or listed
        NamesUnreadable, // cannot be read, not UTF-8, too large
        CountMismatch,
        Unfinished, // the folder's last batch did not finish
        Busy, // another batch of this folder is running
        JournalUnusable, // the journal cannot be read or written
        Changed, // the pairing on disk is no longer the one shown
    };
    Refusal refusal = Refusal::None;
    RefusalFacts why; // for a refusal, what its wording needs

    QByteArray folderPath;
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
    LastBatch lastBatch = LastBatch::None; // as lastBatchOf gives it, read while planning
    size_t entryCount = 0;
    size_t nameCount = 0;
    BatchOptions options;
    // In pair order. A refused plan pairs what it can (after a count mismatch, as far as the
    // shorter list goes), and makes no steps.
    std::vector<PlannedPair> pairs;
    // After a count mismatch: the entries, in the batch's order, that got no name, and the names
    // that found no entry.
    std::vector<QByteArrayView> entriesWithoutName;
    std::vector<QByteArrayView> namesWithoutEntry;
    std::vector<Step> steps; // in the order the moves are made
    size_t renamed = 0, unchanged = 0, skipped = 0; // of the pairs of a plan that is not refused

    // What the pairs view.
    NamesFile names;
    QByteArray listing;
    QByteArray madeNames; // new names made by the plan (with extensions), each ending with NUL
    std::vector<QByteArray> pairNames; // a pairs file's old and new names, after each other
    // For a plan refused because the last batch did not finish: its journal, as planning read it.
    std::shared_ptr<const journal::Journal> unfinishedJournal;

    bool refused() const { return refusal != Refusal::None; }
    // True when both plans pair the same entries with the same names, in the same order.
    bool samePairing(const Plan& other) const;
};

// What `check` tells and `apply` would do, for the folder as it is now; moves nothing. The folder
// path is cleaned (absolute, without "." and ".." components) first.
[[nodiscard]] Plan planBatch(
    const QByteArray& folderPath, const QByteArray& namesPath, BatchOptions options);

// What became of a batch, or of its resumption or undoing.
struct BatchReport {
    enum class Status { Done = 0, Refused = 1, Skipped = 3 };
    Status status = Status::Done;
    Plan::Refusal refusal = Plan::Refusal::None;
    RefusalFacts why; // for a refusal (and for `unrecorded`), what its wording needs
    size_t entryCount = 0; // of the plan, for an apply
    size_t nameCount = 0;
    // After a count mismatch, the entries without a name and the names without an entry of the
    // refused apply's plan, in order.
    std::vector<QByteArray> entriesWithoutName;
    std::vector<QByteArray> namesWithoutEntry;
    size_t done = 0; // pairs that now have their new name (undo: their old name)
    size_t unchanged = 0;
    std::vector<PairOutcome> skipped; // the pairs left as they were, with why
    std::vector<PairOutcome> outcomes; // every pair, in pair order (apply, with everyOutcome)
    // Refused after moves were made: the journal could not record the batch's end (`why` says
    // where), and the batch counts as interrupted.
    bool unrecorded = false;
    // Resume or undo left these entries under hidden names of the batch, which stays open until
    // they have names of their own again (`why.folderPath` is the folder).
    std::vector<QByteArray> hidden;
};

// Seams for the window and for tests: progress as moves are made, a pause or a stop after a move.
struct BatchObserver {
    // Called now and then with the number of moves made and the number planned.
    std::function<void(size_t done, size_t total)> progress;
    // Called after each move; tests kill the process here to interrupt a batch.
    std::function<void(size_t step)> afterMove;
    // Tests: the way moves are made from the start, and a call between the two steps of a move
    // that takes a fallback way (after the link, or after the claim).
    detail::Mover::Way way = detail::Mover::Way::NoReplaceFlag;
    std::function<void()> betweenSteps;
};

// Plans, writes the journal, and makes the moves. Refused (nothing moved) when the plan is, and,
// when `shown` is given, when the pairing on disk is no longer the one shown.
[[nodiscard]] BatchReport applyBatch(const QByteArray& folderPath, const QByteArray& namesPath,
    BatchOptions options, const Plan* shown = nullptr, const BatchObserver& observer = {});
// Finishes the folder's interrupted batch: each entry not yet at its new name gets it.
[[nodiscard]] BatchReport resumeBatch(
    const QByteArray& folderPath, const BatchObserver& observer = {});
// Gives every entry that the folder's last batch moved its old name back.
[[nodiscard]] BatchReport undoBatch(
    const QByteArray& folderPath, const BatchObserver& observer = {});

// A way to show a name in a line of text: appends it to `out`. Null shows the name's bytes, as
// they are.
using NameShown = void (*)(QByteArray& out, QByteArrayView name);
// Shows a name as its text does: its bytes when they are UTF-8, U+FFFD for what is not.
void appendNameText(QByteArray& out, QByteArrayView name);

// The one writer of a pair's line, "old => new\n", with each name as `shown` shows it.
void appendPairLine(
    QByteArray& out, QByteArrayView oldName, QByteArrayView newName, NameShown shown = nullptr);
// The one writer of a skipped pair's line, "old => new: reason\n", with each name as `shown`
// shows it.
void appendReasonLine(QByteArray& out, QByteArrayView oldName, QByteArrayView newName,
    QStringView reason, NameShown shown = nullptr);
// The count-mismatch text, "Directory has N files but file lists M names.", without a line feed.
[[nodiscard]] QByteArray countMismatchText(size_t entries, size_t names);

// The preview, from inputs read once: the plan of the pairs alone (no journal read, no fate
// found), which pairs the entries as far as they go, and why an input cannot serve (cause None
// when it can). Not `paired` after a count mismatch (a pairs file has no counts to agree).
struct Preview {
    Plan plan;
    RefusalFacts folderProblem;
    RefusalFacts namesProblem;
    bool paired = false;

    // One "old => new" line per pair, or the count-mismatch text without a line feed.
    [[nodiscard]] QByteArray text(NameShown shown = appendNameText) const;
};
[[nodiscard]] Preview previewOf(
    const QByteArray& folderPath, const QByteArray& namesPath, const BatchOptions& options);

[[nodiscard]] LastBatch lastBatchOf(const QByteArray& folderPath);

// One kept batch of a folder, as its journal tells it.
struct BatchSummary {
    QByteArray file; // the journal
    std::int64_t created = 0; // seconds since the epoch
    size_t moved = 0; // entries moved (planned to, when not `exact`)
    bool exact = true; // false for a journal of the first format, which records no moves made
    LastBatch state = LastBatch::None; // Finished, Interrupted or Undone
    journal::Problem problem; // why the journal cannot be read; nothing else is known then
};

// The folder's kept batches, newest first; empty with `problem` set (FolderUnopened) when the
// folder cannot be opened.
[[nodiscard]] std::vector<BatchSummary> historyOf(
    const QByteArray& folderPath, RefusalFacts* problem = nullptr);

} // namespace vuvavir
