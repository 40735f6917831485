/*
 * Turns plans and batch reports into the sentences that the window shows. A refusal's facts go
 * through refusalText, whose line is cut down to a clause that planStatus and refusalStatus then
 * set into their own sentences, while detailsOf keeps that line whole. Counts pass through the
 * locale, and plural forms are chosen by the translation lookup. The functions keep no state of
 * their own; they work from their arguments and the current locale and translations.
 */
#include "Wording.h"

#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace vuvavir::wording {

namespace {

// The window's texts, in the user's language, as the presenter has always had them.
struct Text {
    // Sets the context in which Text::tr looks up translations. Under another context the existing
    // translations would no longer be found.
    Q_DECLARE_TR_FUNCTIONS(vuvavir::WindowPresenter)
};

// The command line's line for a refusal, with the folder and the names file as quoted names.
QString clauseOf(
    const RefusalFacts& why, size_t entryCount, size_t nameCount, const QByteArray& namesPath)
{
    // refusalText passes its paths through this callback, so a path can be shortened before it
    // becomes part of the line.
    QString text = QString::fromUtf8(
        refusalText(why, entryCount, nameCount, [&why, &namesPath](const QByteArray& path) {
            // Only an exact byte match with the folder or the names file is shortened. The empty
            // check keeps an absent path from matching an empty namesPath and turning into a pair
            // of quotes.
            return !path.isEmpty() && (path == why.folderPath || path == namesPath)
                ? quotedNameOf(path).toUtf8()
                : path;
        }));
    // Callers put the clause before their own full stop, so one left here would be doubled.
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

QString number(size_t n)
{
    return QLocale().toString(qulonglong(n));
}

QString entries(size_t n)
{
    return Text::tr("%Ln entries", nullptr, int(n));
}

QString quotedNameOf(const QByteArray& path)
{
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and takes everything.
    // "/a/names.txt" gives "names.txt"; "/a/" leaves nothing after the slash, so the whole path is
    // quoted.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return u"\u201C"_s + QString::fromUtf8(name.isEmpty() ? path : name) + u"\u201D"_s;
}

QString clauseOf(const Plan& plan, const QByteArray& namesPath)
{
    return clauseOf(plan.why, plan.entryCount, plan.nameCount, namesPath);
}

QString clauseOf(const BatchReport& report, const QByteArray& namesPath)
{
    return clauseOf(report.why, report.entryCount, report.nameCount, namesPath);
}

QString sentence(QString clause)
{
    // An empty clause has no first character to index.
    if (!clause.isEmpty())
        clause[0] = clause[0].toUpper();
    return clause + u'.';
}

QString detailsOf(const Plan& plan)
{
    return QString::fromUtf8(refusalText(plan.why, plan.entryCount, plan.nameCount));
}

QString detailsOf(const BatchReport& report)
{
    return QString::fromUtf8(refusalText(report.why, report.entryCount, report.nameCount));
}

QString unfinishedText()
{
    return Text::tr("The last batch in this folder did not finish. Resume it, or undo it to "
                    "put the old names back.");
}

QString planStatus(const Plan& plan, const QByteArray& namesPath)
{
    switch (plan.refusal) {
    case Plan::Refusal::None:
        break;
    case Plan::Refusal::CountMismatch:
        return QString::fromUtf8(countMismatchText(plan.entryCount, plan.nameCount));
    case Plan::Refusal::Unfinished:
        // Without pairs there are no counts to give. With 40 pairs of which 15 are to be renamed,
        // the text says "15 of 40 entries".
        if (plan.pairs.empty())
            return unfinishedText();
        return Text::tr("The last batch in this folder did not finish: %1 of %2 "
                        "will be renamed by Resume. Resume it, or undo it to put the "
                        "old names back.")
            .arg(number(plan.renamed), entries(plan.pairs.size()));
    case Plan::Refusal::Busy:
        return Text::tr("Another batch is renaming entries in this folder right now.");
    default:
        return sentence(clauseOf(plan, namesPath));
    }
    // Skipped pairs come first, so a plan that renames nothing but skips some is not reported as
    // already done. With 10 pairs and 2 skipped: tr fills in the 2, then arg the "10 entries".
    if (plan.skipped > 0)
        //: %1 is "%Ln entries", all the entries of the preview; %Ln counts those to be skipped.
        return Text::tr("%1; %Ln will be skipped (see Details).", nullptr, int(plan.skipped))
            .arg(entries(plan.pairs.size()));
    if (plan.renamed == 0)
        return Text::tr("Every entry already has its new name; nothing will be renamed.");
    QString text = Text::tr("%Ln entries will be renamed.", nullptr, int(plan.renamed));
    if (plan.unchanged > 0)
        text += u' '
            + Text::tr("%Ln entries already have their new names.", nullptr, int(plan.unchanged));
    return text;
}

QString refusalStatus(BatchJob::Kind kind, const BatchReport& r, const QByteArray& namesPath)
{
    // Tested before the kind and the refusal, because here the sentence must count the moves in
    // r.done; the later branches would say that nothing was renamed or that the undo or resume
    // failed.
    if (r.unrecorded) {
        const QString what = kind == BatchJob::Kind::Undo
            ? Text::tr("Put back %Ln old names", nullptr, int(r.done))
            : kind == BatchJob::Kind::Resume
            ? Text::tr("Gave %Ln entries their new names", nullptr, int(r.done))
            : Text::tr("Renamed %Ln entries", nullptr, int(r.done));
        return Text::tr("%1, but the journal could not record the end of the batch, so it counts "
                        "as interrupted. Resume it, or undo it to put the old names back.")
            .arg(what);
    }
    if (kind != BatchJob::Kind::Apply)
        return (kind == BatchJob::Kind::Undo ? Text::tr("Could not undo: %1.")
                                             : Text::tr("Could not resume: %1."))
            .arg(clauseOf(r, namesPath));
    // Each text given to `why` starts small and has no full stop, since the last line sets it
    // between a colon and a full stop.
    QString why;
    switch (r.refusal) {
    case Plan::Refusal::Changed:
        why = Text::tr("the folder or the names file changed since the preview. Check the new "
                       "preview and continue again");
        break;
    case Plan::Refusal::CountMismatch:
        //: %1 is "%Ln entries", %Ln counts the names.
        why = Text::tr(
            "the folder has %1 but the names file lists %Ln names", nullptr, int(r.nameCount))
                  .arg(entries(r.entryCount));
        break;
    case Plan::Refusal::Unfinished:
        why = Text::tr("the last batch in this folder did not finish. Resume it, or undo it to put "
                       "the old names back");
        break;
    case Plan::Refusal::Busy:
        why = Text::tr("another batch is renaming entries in this folder right now");
        break;
    default:
        why = clauseOf(r, namesPath);
        break;
    }
    return Text::tr("Nothing was renamed: %1.").arg(why);
}

QString skippedList(const Plan& plan)
{
    // Lines are gathered as bytes and turned into text once, at the end.
    QByteArray text;
    for (const PlannedPair& p : plan.pairs)
        if (p.fate == PlannedPair::Fate::Skip)
            appendReasonLine(text, p.oldName, p.newName, p.reason, appendNameText);
    return detail::textOfName(text);
}

QString detailsList(const std::vector<PairOutcome>& skipped)
{
    QByteArray text;
    // Takes every outcome it is given, without a filter like skippedList's; one without a reason
    // still gets a general one.
    for (const PairOutcome& o : skipped)
        appendReasonLine(text, o.oldBytes, o.newBytes,
            o.reason.isEmpty() ? Text::tr("not renamed") : o.reason, appendNameText);
    return detail::textOfName(text);
}

} // namespace vuvavir::wording
