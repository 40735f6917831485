// The pairs of a plan as the rows of a table, for the window's preview: a row per pair, its old
// name and its new name; a pair that will not be applied has a mark and its reason.
//
//     PlanModel model;
//     model.setPlan(plan);                                   // no text of the plan is made
//     model.index(4, PlanModel::NewName).data();             // "photo-5.jpg"
//     model.index(4, PlanModel::OldName).data(PlanModel::MarkRole);  // true: will be skipped
//     model.setData(model.index(4, PlanModel::NewName), u"x.jpg"_s); // newNameEdited(4, "x.jpg")
//
// data() reads the plan's pairs when it is asked, so that showing a plan of 100,000 pairs costs
// what the rows in sight cost. The model changes no name itself: an edit goes out as a signal,
// and comes back as the plan made with it (setPlan).
#pragma once

#include "core/Batch.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vuvavir {

class PlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { OldName = 0, NewName = 1 };
    enum Role {
        // bool: the pair will not be applied (it is marked, and tinted).
        MarkRole = Qt::UserRole + 1,
        // QString: why the pair will not be applied; empty when it will.
        ReasonRole,
        // bool: the pair's new name was edited and is not saved.
        EditedRole,
    };

    explicit PlanModel(QObject* parent = nullptr);

    // Shows the pairs of `plan` (null: none). A plan of the same folder with as many pairs as
    // the one shown (after an edit) changes the rows' data, so that views keep their current
    // row, selection and editor; any other resets the rows.
    void setPlan(std::shared_ptr<const Plan> plan);
    const Plan* plan() const { return plan_.get(); }
    // The pair of a row; null out of range.
    const PlannedPair* pairAt(int row) const;

    // Asked whether a row's new name is edited and not saved; without it none is.
    void setIsEdited(std::function<bool(size_t row)> isEdited) { isEdited_ = std::move(isEdited); }
    // Asked whether a row's new name can be edited; without it every row's can.
    void setIsEditable(std::function<bool(size_t row)> isEditable)
    {
        isEditable_ = std::move(isEditable);
    }
    // The answers of that function changed (the names were saved).
    void editedChanged();
    // How wide a tooltip may be, in pixels of the tooltip's font: the screen's width, about.
    void setToolTipWidth(int width) { toolTipWidth_ = width; }

    // The rows' lines as the engine writes them ("old => new\n" each), in the order given.
    QString pairLines(const std::vector<int>& rows) const;
    // One row's line, without its line feed.
    QString lineOf(int row) const;
    // Sends names pasted on `row`: they go to the rows from it down (namesPasted).
    void pasteNames(int row, const QStringList& names);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A new name that differs from the one shown is sent as newNameEdited; the row keeps
    // showing the plan's name until the plan made with the edit comes.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void newNameEdited(qsizetype row, const QString& name);
    void namesPasted(qsizetype row, const QStringList& names);

private:
    bool isEdited(int row) const;
    QString toolTipOf(int row) const;

    std::shared_ptr<const Plan> plan_;
    std::function<bool(size_t)> isEdited_;
    std::function<bool(size_t)> isEditable_;
    int toolTipWidth_ = 0;
};

// A name as the preview shows it: control characters (a line feed inside a file name) as their
// pictures, so that a row stays one line.
[[nodiscard]] QString withControlPictures(QString text);

// `text` with each of its lines broken where it is wider than `width` pixels, after a space or a
// slash where there is one in the second half of the piece, for a tooltip that fits the screen.
[[nodiscard]] QString wrappedToWidth(const QString& text, const QFontMetrics& metrics, int width);

} // namespace vuvavir
