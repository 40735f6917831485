// The window's wording: counts as the user's locale writes them, a refusal from its facts with the
// folder and the names file shown by their quoted names, what a preview comes to, and the lists
// of pairs that the Details show.
//
//     setStatus(planStatus(plan, namesPath), plan.refused() ? detailsOf(plan) : QString());
//
// The texts are the presenter's own (translated as WindowPresenter's); a refusal's sentence is
// the command line's, with the paths that the tooltip gives in full shortened to names.
#pragma once

#include "BatchJob.h"

#include "core/Batch.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vuvavir::wording {

// A count as the user's locale writes it, with its digits grouped ("100,000").
[[nodiscard]] QString number(size_t n);
// "%Ln entries", the count as number() writes it.
[[nodiscard]] QString entries(size_t n);
// The last part of a path between curly quotes (the whole path when it has none).
[[nodiscard]] QString quotedNameOf(const QByteArray& path);
// The clause (from a small letter, without a full stop) that says why a plan or a batch was
// refused, with the folder and `namesPath` shown as quoted names.
[[nodiscard]] QString clauseOf(const Plan& plan, const QByteArray& namesPath);
[[nodiscard]] QString clauseOf(const BatchReport& report, const QByteArray& namesPath);
// The clause as a sentence: a capital first letter and a full stop.
[[nodiscard]] QString sentence(QString clause);
// The whole line of a refusal, with its paths in full, for the tooltip.
[[nodiscard]] QString detailsOf(const Plan& plan);
[[nodiscard]] QString detailsOf(const BatchReport& report);
// What the window says of a folder whose last batch did not finish.
[[nodiscard]] QString unfinishedText();
// What the preview comes to, in one sentence.
[[nodiscard]] QString planStatus(const Plan& plan, const QByteArray& namesPath);
// The status of a batch of `kind` that was refused (`report.unrecorded` included).
[[nodiscard]] QString refusalStatus(
    BatchJob::Kind kind, const BatchReport& report, const QByteArray& namesPath);
// The pairs of a plan that will be skipped, one "old => new: reason" line each.
[[nodiscard]] QString skippedList(const Plan& plan);
// The pairs that a batch left as they were, one "old => new: reason" line each.
[[nodiscard]] QString detailsList(const std::vector<PairOutcome>& skipped);

} // namespace vuvavir::wording
