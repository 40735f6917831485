// Planning a batch, shared by the calls of Batch.h: what is read from the disk once, and the plan
// made from it (the simulation of the in-order and the reordering rules).
#pragma once

#include "Batch.h"
#include "Folder.h"
#include "Journal.h"

#include <QByteArray>

#include <optional>

namespace vuvavir::planning {

// What planning reads from the disk, once.
struct Inputs {
    explicit Inputs(const QByteArray& folderPath)
        : folder(folderPathOf(folderPath))
    {
    }
    Folder folder;
    std::optional<Listing> listing;
    int listError = 0;
    NamesFile names;
};

// Reads the names file and lists the folder (when it is open).
void readInto(Inputs& in, const QByteArray& namesPath);
// Why the folder cannot serve (FolderUnopened, FolderUnlisted), or cause None.
[[nodiscard]] RefusalFacts folderProblemOf(const Inputs& in);
// Why the names file read from `namesPath` cannot serve (NamesUnreadable), or cause None.
[[nodiscard]] RefusalFacts namesProblemOf(const NamesFile& names, const QByteArray& namesPath);
// The facts of a refusal about the folder alone (Busy, NothingToUndo ...).
[[nodiscard]] RefusalFacts folderFacts(RefusalFacts::Cause cause, const QByteArray& folderPath);
// The state of a last batch from its journal's markers (none without a journal; an unreadable one
// counts as interrupted).
[[nodiscard]] LastBatch lastBatchFrom(const std::optional<journal::LastState>& last);

// Why a pair would not be applied, in the user's language; empty for None and Unusable, whose
// reason is the name's own.
[[nodiscard]] QString reasonText(SkipReason reason);
// The extension that the extensions kept add: from a name's last dot, for a name that does not
// begin with it and does not end with it; empty otherwise.
[[nodiscard]] QByteArrayView extensionOfName(QByteArrayView name);
// Whether the entry is a folder (which has no extension): as the listing gives its type, looked
// up only where it does not.
[[nodiscard]] bool isFolder(int dirfd, const Listing& listing, const Listing::Entry& entry);

// How far planning goes: the whole plan, or only the pairs (for a preview: no journal is read, no
// pair's fate is found).
enum class Depth { Full, PairsOnly };

// The plan of the inputs, which it takes over (the plan's pairs view their buffers); refused when
// an input cannot serve, the counts differ or the folder's last batch did not finish.
[[nodiscard]] Plan planFrom(
    Inputs& in, BatchOptions options, const QByteArray& namesPath, Depth depth = Depth::Full);

} // namespace vuvavir::planning
