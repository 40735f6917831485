// The window's preview: a table view over the pairs of a plan (PlanModel), a row per pair.
//
//     view->showPlan(plan);     // the rows, however many: only those in sight are drawn
//     view->markOf(4);          // "the new name is empty"
//     view->showText(message);  // no rows: the text over the empty view
//
// A row shows the old name and the new name in two aligned columns with an arrow between, an old
// name too wide for its column elided in the middle; a pair that will not be applied has a mark,
// a tint and its reason in the row's tooltip and accessible description; a new name edited and
// not saved has a bar at the row's edge. Rows have one height, so that the view lays out 100,000
// of them at once.
//
// The keyboard moves the current row, the caret (arrows, Page Up and Down, Home and End; with
// Shift they select); rows are selected whole (click, drag, Shift+click, Ctrl+A) and copied as
// "old => new" lines with Ctrl+C or the context menu. Return and Escape are left to the window.
#pragma once

#include "PlanModel.h"

#include <QPointer>
#include <QTableView>

#include <memory>
#include <optional>

class QLineEdit;

namespace vuvavir {

class PreviewView : public QTableView {
    Q_OBJECT
public:
    explicit PreviewView(QWidget* parent = nullptr);
    using QAbstractItemView::edit;

    PlanModel* planModel() const { return model_; }
    // Shows the pairs of a plan, a row each.
    void showPlan(std::shared_ptr<const Plan> plan);
    // Shows a text that is not pairs (why there is no plan) in place of the rows.
    void showText(const QString& text);
    // What is shown as text: the rows' lines as the engine writes them, or the message. Made
    // when asked; showing needs none.
    QString toPlainText() const;

    // The number of rows, the line of one ("old => new", as the engine writes it), why its pair
    // will not be applied (absent when it will), and whether its new name is edited and not saved.
    qsizetype lineCount() const { return model_->rowCount(); }
    QString line(qsizetype row) const { return model_->lineOf(int(row)); }
    std::optional<QString> markOf(qsizetype row) const;
    bool isEdited(qsizetype row) const;
    // The old name as drawn: elided in the middle when it is wider than its column.
    QString oldNameShown(qsizetype row) const;
    // What the row's tooltip says, wrapped to the screen: the full line when the old name is
    // elided, and the reason of a mark; empty for a row that needs none.
    QString toolTipOf(qsizetype row) const;

    // The text shown, in a quiet colour, while there is neither a row nor a message.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return placeholder_; }

    // The selected rows' lines, "old => new\n" each, in row order.
    bool hasSelection() const;
    QString selectedText() const;
    // Selects the rows from `first` to `last` (inclusive), the caret on `last`.
    void selectLines(qsizetype first, qsizetype last);

    // The caret's row, or -1 before the view first has the focus or a click.
    qsizetype caretLine() const;
    // Moves the caret to `row` (clamped) and brings it into sight; the selection goes.
    void setCaretLine(qsizetype row);
    // The rectangle of a row across the viewport, and where the old and the new names of the
    // rows are drawn on it, in the viewport's coordinates.
    QRect lineRect(qsizetype row) const;
    int oldColumnX() const;
    int newColumnX() const;
    // How wide the old names' column is: the widest old name, up to about half of the view.
    int oldColumnWidth() const;
    int gutterWidth() const;

    // Editing the new names: F2, a double click or typing on a row opens an editor over its new
    // name; Return commits it (PlanModel::newNameEdited), Escape leaves it. Pasting several
    // lines sends them for the rows from the caret's down (PlanModel::namesPasted).
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    // Opens the editor on `row`.
    void editLine(qsizetype row);
    // The editor while one is open.
    QLineEdit* editor() const;

    // Why the pair under the caret will not be applied, as a sentence ("“a” will not be renamed:
    // …"); empty when it will be, or without a caret.
    QString caretReason() const;

public slots:
    void copy() const;

signals:
    // The user asked to edit the new name of a row that cannot be edited.
    void editRefused(qsizetype row);
    // Other rows or another text are shown.
    void contentsChanged();
    // The caret moved to another row, or what is under it changed; -1 without a caret.
    void caretLineChanged(qsizetype row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

public:
    // Scrolls the row of `index` into sight, never sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    class Delegate;
    int rowHeight() const;
    int arrowWidth() const;
    void measureWidths();
    void layoutColumns();
    void rowsChanged(bool reset);
    void notifyCaret();
    void paste();
    std::vector<int> selectedRows() const;

    PlanModel* model_;
    QString message_;
    QString placeholder_;
    int oldWidth_ = 0; // the widest old name
    int newWidth_ = 0; // the widest new name
    bool editable_ = false;
    QPointer<QLineEdit> editor_; // the last editor made
};

} // namespace vuvavir
