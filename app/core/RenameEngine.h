// The rename engine: pairs a folder's visible entries, in name order, with the lines of a names
// file, in file order, and either describes the pairing or carries it out in place.
//
//     auto text = previewText(folderUrl, namesUrl, 0);   // "a => x\nb => y\n", or the mismatch
//     auto done = performRenames(folderUrl, namesUrl, 0); // absent when refused
//
// The engine keeps nothing between calls: each one reads the disk afresh. Entries are moved by
// the bytes of their names on disk, so a name that is not UTF-8 is shown with U+FFFD but still
// moved, and never mistaken for another entry. A move never replaces an existing item.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vuvavir {

// The new names: the file decoded as UTF-8, trimmed once as a whole, split at every line break
// (CR LF is one). Absent when the file cannot be read or is not UTF-8. An empty file gives one
// empty name.
[[nodiscard]] std::optional<QStringList> nameList(const std::optional<QUrl>& namesFile);

// The folder's entries whose own name does not begin with a dot, in the order the file system
// lists them; a folder inside a hidden one lists its visible entries like any other. Absent when
// the folder cannot be listed.
[[nodiscard]] std::optional<QList<QUrl>> visibleEntries(const std::optional<QUrl>& folder);

// The orders a batch can take its entries in. Numeric and literal are those of sortedEntries;
// locale is what file managers show: the collation of the user's language (LC_ALL, LC_COLLATE or
// LANG), letter case ignored, accents as that language orders them, digit runs by value;
// modified is oldest first, size smallest first. Each is total: names that it finds equal are
// ordered by their bytes.
enum class Order { Numeric, Literal, Locale, Modified, Size };

// The entries ordered by name: `literal` 0 orders numerically (digit runs by value, canonically
// equivalent names alike), any other value by UTF-16 code unit. Both are case-sensitive and
// independent of the locale; names that the rule finds equal are ordered by their UTF-16 code
// units and then by their bytes, so the order is total.
[[nodiscard]] std::optional<QList<QUrl>> sortedEntries(
    const std::optional<QList<QUrl>>& entries, int literal);

// Nothing (absent) when a location is absent; otherwise one "old => new\n" line per pair, or
// "Directory has N files but file lists M names." when the counts differ.
[[nodiscard]] std::optional<QString> previewText(
    const std::optional<QUrl>& folder, const std::optional<QUrl>& namesFile, int literal);

// Why a pair would not be applied.
enum class SkipReason {
    None,
    Unusable, // empty, "." or "..", a slash, NUL, too long
    TakenOutside, // an entry that takes no part in the batch (a hidden one) has the name
    TakenByEarlierPair, // an earlier pair of this batch gets the name first
    HeldByLaterPair, // an entry that this batch renames later still has it (chain, swap)
    HeldByStayingEntry, // an entry of this batch that keeps its name has it
    NotInFolder, // a pairs file names an old name that no entry of the folder has
    TakesNoPart, // a pairs file names an entry that is hidden or not chosen
    NamedTwice, // a pairs file names the old name more than once
};

// What became of one pair.
struct PairOutcome {
    enum class Result {
        Moved, // the entry now has its new name
        Unchanged, // the new name is the entry's current name
        NotApplied, // the new name cannot be one file name (empty, "." or "..", "/", NUL, too long)
        Failed, // the system refused the move; `error` holds why (EEXIST: destination exists)
    };
    QString oldName;
    QString newName;
    QByteArray oldBytes; // the names as bytes, as they are on disk
    QByteArray newBytes;
    Result result = Result::Failed;
    int error = 0; // the errno value behind a failure, 0 otherwise
    QString reason; // why the pair was not moved ("File exists", "name contains a slash")
    // What planning found, for a pair skipped as planned; None for one that the system refused
    // otherwise, and for the pairs of a resume or an undo.
    SkipReason skip = SkipReason::None;
};

// Renames every entry to its paired name, in order, against the folder as it is now. Absent
// (refused, nothing moved) when a location is absent or the counts differ. A pair that cannot be
// moved is skipped and the others go on; there is no rollback.
[[nodiscard]] std::optional<QList<PairOutcome>> performRenames(
    const std::optional<QUrl>& folder, const std::optional<QUrl>& namesFile, int literal);

namespace detail {

// The text of a name's bytes: decoded as UTF-8, with U+FFFD for what is not. A leading U+FEFF is
// part of the name and kept (QString::fromUtf8 drops one, as if it were a byte-order mark).
[[nodiscard]] QString textOfName(QByteArrayView bytes);

// A name as it is on disk, and its text: the bytes decoded as UTF-8, with U+FFFD for what is
// not. An ASCII name (the common case) keeps no second copy, since its bytes are its code units,
// and holds no more than a view and an empty pointer: a listing holds one per entry. The bytes
// are viewed, not owned.
class NameRef {
public:
    explicit NameRef(QByteArrayView bytes);

    QByteArrayView bytes() const { return { data_, size_ }; }
    bool isAscii() const { return !decoded_; }
    QString text() const;
    void appendTextTo(QString& out) const;
    // Compares the texts by UTF-16 code unit.
    int compareText(const NameRef& other) const;

private:
    const char* data_;
    qsizetype size_;
    std::shared_ptr<const QString> decoded_; // only for a name that is not ASCII
};

// The positions of `names` in the order of `sortedEntries`.
[[nodiscard]] std::vector<size_t> sortOrder(const std::vector<NameRef>& names, bool literal);
// The positions of `names` in the collation order of `locale` (an ICU or POSIX locale name, "C"
// or empty for the root collation), case ignored, digit runs by value; ties by bytes.
[[nodiscard]] std::vector<size_t> localeOrder(
    const std::vector<NameRef>& names, const QByteArray& locale);
// The positions of `names` by `values` (one per name), smallest first; ties by the names' bytes.
[[nodiscard]] std::vector<size_t> valueOrder(
    const std::vector<NameRef>& names, const std::vector<std::int64_t>& values);
// The locale whose collation the locale order follows: LC_ALL, LC_COLLATE or LANG, as set.
[[nodiscard]] QByteArray collationLocale();

// Moves within one open folder, never replacing what is already there.
class Mover {
public:
    // The ways a move can be made. The two fallbacks are taken on their own where the file
    // system refuses RENAME_NOREPLACE or hard links; tests ask for them from the start.
    enum class Way {
        NoReplaceFlag, // renameat2 with RENAME_NOREPLACE
        HardLink, // link to the new name, which fails when it exists, then unlink
        ClaimThenRename, // create the new name empty (O_EXCL, or mkdir), then rename over it
    };
    explicit Mover(int dirfd, Way startWith = Way::NoReplaceFlag);

    // The longest name, in bytes, that the folder's file system takes.
    long nameMax() const { return nameMax_; }
    // 0 on success, otherwise the errno value; EEXIST when something is at the destination.
    // Names are NUL-terminated bytes. A case-only rename on a file system that ignores case
    // passes through the hidden name that `caseTemporary` gives (asked for only then, so that a
    // caller can choose one that an interruption can be recovered from); without it, it fails
    // with EEXIST.
    int move(
        const char* from, const char* to, const std::function<QByteArray()>& caseTemporary = {});
    // Moves without the case-only detour.
    int moveNoReplace(const char* from, const char* to);
    // True when both names lead to the same item (not following links).
    bool sameItem(const char* a, const char* b) const;
    // Called with the destination once the empty placeholder of a claim is made there, before the
    // rename over it, so that a caller can record it and recovery can tell its own placeholder
    // from another item.
    void setAfterClaim(std::function<void(const char* to)> hook) { afterClaim_ = std::move(hook); }
    // Called between the two steps of a fallback move (after the link or the claim); tests
    // interrupt a move there.
    void setBetweenSteps(std::function<void()> hook) { betweenSteps_ = std::move(hook); }
    Way way() const { return way_; }

private:
    int moveWithoutFlag(const char* from, const char* to);
    int claimThenRename(const char* from, const char* to, bool folder);
    static bool differOnlyInCase(QStringView a, QStringView b);
    int moveThroughTemporaryName(const char* from, const char* to, const char* temporary);

    // True when `to` resolves to an item while the folder lists no entry by exactly that name: a
    // file system that ignores case found `from` there, whatever inode number it gives.
    bool foundOnlyIgnoringCase(const char* to) const;

    int dirfd_;
    long nameMax_ = 255;
    Way way_;
    std::function<void(const char*)> afterClaim_;
    std::function<void()> betweenSteps_;
};

// Why a new name cannot be applied, or nothing when it can.
[[nodiscard]] std::optional<QString> unusableNameReason(QByteArrayView name, long nameMax);

} // namespace detail

} // namespace vuvavir
