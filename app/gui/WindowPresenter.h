// What the window shows, without the window: the folder and the names file it is given, the plan
// of the preview, one status sentence with what it offers, and the batches it runs. It holds no
// widget; the controller (AppDelegate) feeds it the locations and shows what its signals say.
//
//     WindowPresenter presenter;
//     connect(&presenter, &WindowPresenter::statusChanged, label, ...);
//     presenter.setLocations(folderPath, namesPath);
//     presenter.updatePreview();   // pairsShown or textShown, statusChanged, offersChanged
//     presenter.continue_();       // runningChanged(true), sheet…, batchFinished
//
// A batch runs as a BatchJob. After a quarter of a second without an end it asks for the progress
// sheet (sheetShown) and then tells its progress ("Renaming 45,056 of 100,000…"); when it ends the
// status says what became of it and offers what follows.
#pragma once

#include "BatchJob.h"
#include "Offers.h"

#include "core/Batch.h"
#include "core/Folder.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vuvavir {

namespace planning {
struct Inputs;
}

class WindowPresenter : public QObject {
    Q_OBJECT
public:
    explicit WindowPresenter(QObject* parent = nullptr);
    // Waits for a batch that is still running.
    ~WindowPresenter() override;

    // The locations of the folder and of the names file, as native paths; either may be absent.
    void setLocations(std::optional<QByteArray> folderPath, std::optional<QByteArray> namesPath);
    const std::optional<QByteArray>& folderPath() const { return folder_; }
    const std::optional<QByteArray>& namesPath() const { return names_; }
    // 0 orders names numerically, any other value literally.
    int literalSearchOption() const { return options_.effectiveOrder() == Order::Literal ? 1 : 0; }
    void setLiteralSearchOption(int option)
    {
        setOrder(option != 0 ? Order::Literal : Order::Numeric, options_.reverse);
    }
    // The options of the command line that the window has too: only the entries matching shell
    // patterns, the entries' extensions kept, chains and swaps carried out. The next preview
    // uses them.
    void setOnlyMatching(std::vector<QByteArray> patterns) { options_.only = std::move(patterns); }
    void setKeepExtension(bool keep) { options_.keepExtension = keep; }
    void setReorder(bool reorder) { options_.reorder = reorder; }
    // The order of the entries, or its reverse.
    void setOrder(Order order, bool reverse)
    {
        options_.literal = 0;
        options_.order = order;
        options_.reverse = reverse;
    }
    // Whether the names file is a map of old to new names (a .csv or .tsv file), which pairs
    // the entries it names rather than every entry in order.
    bool takesPairs() const;
    const BatchOptions& options() const { return options_; }

    bool isRunning() const { return job_ != nullptr; }
    // The plan that the preview shows; null before the first preview.
    const Plan* shownPlan() const { return shown_.get(); }
    QString status() const { return status_; }
    Offers offers() const { return offers_; }
    // The pairs left as they were, one "old => new: why" line each, and what the list is.
    QString detailsText() const { return details_; }
    QString detailsIntro() const { return detailsIntro_; }

    // A seam for tests: called after every move of a batch, on the thread that makes the moves.
    void setAfterMoveForTesting(std::function<void(size_t step)> afterMove)
    {
        afterMove_ = std::move(afterMove);
    }
    // A seam for tests: changes the report of each batch before the window words it.
    void setReportFilterForTesting(std::function<void(BatchReport&)> filter)
    {
        reportFilter_ = std::move(filter);
    }

    // Names edited in the window. The first edit takes the names shown; every edit plans the
    // preview again with the edited names, which a batch then carries out exactly. They stay
    // unsaved until saveNames, and a names file given with setLocations replaces them. After a
    // count mismatch every row can be edited: an entry without a name gets one (the rows above
    // it without a name get empty ones), a name without an entry stays marked.
    //
    // Whether the new name on `line` can be edited: on the pairs of a plan and on the rows of a
    // count mismatch, not on a map of old to new names, not on the rows of an unfinished batch
    // (which show what Resume and Undo would do), not while a batch runs.
    bool isLineEditable(size_t line) const;
    // True, after saying why where that helps (and beeping), when `line` cannot be edited.
    bool refuseEdit(size_t line);
    // Gives the pair on `line` the new name `name`. On a line that cannot be edited it does
    // nothing, and on the rows of an unfinished batch it says why (and beeps).
    void editName(size_t line, const QString& name);
    // Gives the pairs from `line` down the names of `names`, one each, as far as there are rows.
    void pasteNames(size_t line, const QStringList& names);
    // Takes the entries' own names, in the order of the preview, as the names: a folder is
    // renamed without any names file. False without a folder or when it cannot be listed.
    bool startFromEntries();
    bool hasUnsavedEdits() const { return edited_.has_value(); }
    // Puts back the names as they were before the last edit; false when there is none, or when
    // they cannot be written (and a status says why).
    bool undoEdit();
    // Writes the names as a UTF-8 names file (LF line ends), which becomes the names file; false
    // (and a status saying why) when it cannot be written.
    bool saveNames(const QByteArray& path);
    // Whether the name of the pair on `line` is edited and not saved.
    bool isLineEdited(size_t line) const;
    // The edited names, one a line; empty without edits.
    QStringList editedNames() const;
    // The names file that plans and batches read: the edited names' own while there are edits.
    std::optional<QByteArray> namesInUse() const;

public slots:
    // Plans the preview for the locations given; leaves what is shown when one is missing.
    void updatePreview();
    // Carries out the plan shown, or beeps once and says why.
    void continue_();
    void undo();
    void resume();

signals:
    // The preview is the pairs of this plan (at least one pair).
    void pairsShown(std::shared_ptr<const vuvavir::Plan> plan);
    // The preview is a text that is not pairs: why there is no plan (an input cannot be read, an
    // unfinished batch without a journal to show), as the status says it.
    void textShown(const QString& text);
    void statusChanged(const QString& text, const QString& details);
    void offersChanged(vuvavir::Offers offers);
    // Sent with each beep, so that a refusal can be observed.
    void beeped();
    void runningChanged(bool running);
    // The progress sheet: shown with its title, its detail line, taken away.
    void sheetShown(const QString& title);
    void sheetProgress(const QString& text);
    void sheetHidden();
    // A batch has ended and its outcome is in the status.
    void batchFinished();
    // The names have been edited (true) or saved or replaced (false).
    void editedChanged(bool edited);
    // The edited names were saved in this names file, which the window now uses.
    void namesSaved(const QByteArray& path);

private:
    // Shows a plan made for the locations given: its pairs or its text, status and offers.
    void show(std::shared_ptr<const Plan> plan);
    void start(BatchJob::Kind kind);
    void showSheet();
    void showProgress(size_t done, size_t total);
    void finish(BatchJob* job);
    void report(const BatchJob& job, const BatchReport& r);
    void refuse(const QString& text, const QString& details = QString());
    void setStatus(const QString& text, const QString& details = QString());
    void offer(Offers offers);
    Offers offersFor(
        const QByteArray& folderPath, LastBatch last, const Plan* plan = nullptr) const;

    // The options that plans and batches take: those chosen, with the names file's kind.
    BatchOptions planOptions() const;
    QByteArray editedNamesPath() const;
    // The plan of an edit that gives the pair on `line` the name `given`, made from the plan shown
    // by checking again only the names the edit touches; `made` receives the new name as the plan
    // has it. Null when the plan shown is not one of pairs in order, when the names file would not
    // give the name back as it is, or when the edit touches many names: it is then planned in
    // full.
    std::shared_ptr<const Plan> planOfEdit(
        size_t line, const QByteArray& given, QByteArray& made) const;
    // For a plan refused because the folder's last batch did not finish: that batch's moves from
    // the journal that planning read, those that Resume still makes unmarked; null without it.
    std::shared_ptr<const Plan> planOfUnfinishedBatch(const Plan& refused) const;
    // For a plan refused because the counts differ: the rows of the pairing as far as it goes,
    // then the entries without a name or the names without an entry, marked.
    std::shared_ptr<const Plan> planOfMismatch(const Plan& refused) const;
    // The names the plan shown pairs: the edited ones, or those of its names file.
    std::vector<QByteArray> currentNames() const;
    // How many names there are: the edited ones, or those of the plan shown.
    size_t nameCount() const;
    // The name given for `line` (without what the plan adds), or none.
    QByteArrayView givenName(size_t line) const;
    // Whether the plan shown read its names from a names file that editing can begin from.
    bool readsNamesFile() const;
    // A name as the user gave it for `line`, without the extension the plan adds back.
    QByteArray nameOfShown(size_t line, const QString& shown) const;
    // Takes the names with those of `with` from line `first` on, `count` names in all (empty
    // ones where none is given), once they are written: then records the step for undoEdit when
    // `record` is set, and shows `plan` or plans them (with the folder of `in`, when given).
    // False, with a status saying why, when they cannot be written.
    bool changeNames(size_t first, std::vector<QByteArray> with, size_t count,
        std::shared_ptr<const Plan> plan, bool record, planning::Inputs* in = nullptr);
    // Plans the preview with the names of `text` and the folder's kept listing.
    void planNames(QByteArray text, planning::Inputs* in = nullptr);

    std::optional<QByteArray> folder_;
    std::optional<QByteArray> names_;
    std::optional<std::vector<QByteArray>> edited_; // UTF-8, one per line
    // What an edit replaced: the names from line `first` on, and the count of names before it.
    struct EditStep {
        size_t first = 0;
        std::vector<QByteArray> names;
        size_t count = 0;
    };
    std::vector<EditStep> editHistory_;
    std::vector<QByteArray> savedNames_; // what the edits began from
    QTemporaryDir scratch_; // holds the edited names' file
    std::optional<Listing> listed_; // the folder's listing, kept from one edit to the next
    std::vector<QByteArray> madeNames_; // the names of the edits since the last full plan
    BatchOptions options_ { .literal = 0, .reorder = false, .everyOutcome = false };
    std::shared_ptr<const Plan> shown_;
    QString status_;
    Offers offers_;
    QPointer<BatchJob> job_;
    QTimer sheetTimer_;
    bool sheetShown_ = false;
    QString progressShown_;
    QByteArray undoFolder_; // the folder of this window's last batch, which Undo takes back
    QString details_;
    QString detailsIntro_;
    std::function<void(size_t)> afterMove_;
    std::function<void(BatchReport&)> reportFilter_;
};

} // namespace vuvavir
