/*
 * Shows the plan's rows as lines of "old name → new name", with a caret, a selection and in-place
 * editing of the new name. A plan or a message goes through the model, whose signals lead to
 * rowsChanged(), which measures the texts, sizes the columns and reports the caret. The delegate
 * paints from the same widths and heights that the view uses for its geometry, so the two have to
 * change together. An edit or a paste leaves through the model as a signal, and the row shows it
 * once a plan made with it is set.
 */
#include "PreviewView.h"

#include "Colors.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

constexpr int kMargin = 4;
constexpr QStringView kArrow = u" \u2192 ";

// The longest few texts by length are the widest, nearly always with a fixed-pitch font;
// measuring those exactly covers wide characters without measuring every one.
template <class LengthOf, class TextOf>
int widestOf(size_t count, const QFontMetrics& metrics, LengthOf lengthOf, TextOf textOf)
{
    // The lengths of all texts are read, but at most 64 texts are made and measured: for 100,000
    // pairs the cost is a partial sort and 64 measurements. With no texts the result is 0.
    std::vector<std::pair<qsizetype, size_t>> byLength; // (length, index)
    byLength.reserve(count);
    for (size_t i = 0; i < count; ++i)
        byLength.emplace_back(lengthOf(i), i);
    const size_t measured = std::min<size_t>(byLength.size(), 64);
    std::partial_sort(byLength.begin(), byLength.begin() + qsizetype(measured), byLength.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (size_t i = 0; i < measured; ++i)
        widest = std::max(
            widest, metrics.horizontalAdvance(withControlPictures(textOf(byLength[i].second))));
    return widest;
}

// The width of the screen a tooltip of `widget` shows on, less a margin.
int toolTipWidthFor(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    // A screen 1920 pixels wide gives 1536; with no screen known, 1024 gives 819.
    return (screen ? screen->availableGeometry().width() : 1024) * 8 / 10;
}

bool isReturnOrEscape(const QEvent* event)
{
    // The cast needs a key event. Callers test the type first: KeyPress and ShortcutOverride both
    // arrive as QKeyEvent.
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

} // namespace

// Draws a row's two cells: in the old name's, the edit bar, the mark and the old name with the
// arrow after it; in the new name's, the new name. It makes the new name's editor, on which
// Return commits and Escape leaves at once, without reaching the window.
class PreviewView::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(PreviewView* view)
        : QStyledItemDelegate(view)
        , view_(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        // The base class's painting is not called, so the selection and the tint have to be filled
        // in here. A selected row shows the highlight even when it is marked; its mark and texts
        // then take the highlighted text colour to stay readable.
        const QRect r = option.rect;
        const QPalette& palette = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool marked = index.data(PlanModel::MarkRole).toBool();
        const QColor base = palette.color(QPalette::Base);
        painter->save();
        if (selected)
            painter->fillRect(r, palette.color(QPalette::Highlight));
        else if (marked)
            painter->fillRect(r, skipTintColor(base));
        const QColor text
            = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        const QColor skipped = selected ? text : skipTextColor(base);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QFontMetrics& metrics = option.fontMetrics;
        painter->setFont(option.font);
        const auto draw = [&](int x, int width, const QString& shown) {
            painter->drawText(QRect(x, r.top(), width, r.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        };
        if (index.column() == PlanModel::OldName) {
            const int gutter = view_->gutterWidth();
            if (index.data(PlanModel::EditedRole).toBool())
                // An edited name that is not saved: a bar along the row's edge.
                painter->fillRect(QRect(r.left() + 1, r.top() + 1, 3, r.height() - 2),
                    selected ? text : palette.color(QPalette::Highlight));
            // In a row 20 high the gutter is 20 wide too and the circle measures 11, so 4.5 pixels
            // stay free on either side of it within the gutter, and above and below it in the row.
            if (marked) {
                // A circle with a bar across: "will not be applied", readable without its colour.
                const qreal size = r.height() * 0.55;
                const QRectF circle(r.left() + kMargin + (gutter - size) / 2,
                    r.top() + (r.height() - size) / 2, size, size);
                QPen pen(skipped);
                pen.setWidthF(std::max<qreal>(1.2, r.height() / 12.0));
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(pen);
                painter->drawEllipse(circle);
                // 0.7071 is the cosine of 45 degrees: the inset moves the bar's ends from the
                // corners of the circle's square onto the circle itself. For a circle of 11 that
                // is about 1.6 pixels.
                const qreal inset = size * 0.5 * (1 - 0.7071);
                painter->drawLine(QPointF(circle.left() + inset, circle.bottom() - inset),
                    QPointF(circle.right() - inset, circle.top() + inset));
                painter->setRenderHint(QPainter::Antialiasing, false);
            }
            const int column = view_->oldColumnWidth();
            const int x = r.left() + kMargin + gutter;
            painter->setPen(text);
            // The name is cut to the column's width, and the arrow starts after the full column
            // however short the name is, so the arrows line up from row to row. oldNameShown()
            // repeats this rule and has to change with it.
            draw(x, column,
                metrics.horizontalAdvance(name) > column
                    ? metrics.elidedText(name, Qt::ElideMiddle, column)
                    : name);
            draw(x + column, view_->arrowWidth(), kArrow.toString());
        } else if (name.isEmpty()) {
            // Nothing after the arrow would look like a line cut short.
            painter->setPen(selected ? text : palette.color(QPalette::PlaceholderText));
            draw(r.left(), r.width(), PreviewView::tr("(empty)"));
        } else {
            painter->setPen(marked ? skipped : text);
            draw(r.left(), r.width(), name);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), view_->rowHeight());
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setObjectName(u"newNameEditor"_s);
        editor->setFrame(false);
        editor->setFont(view_->font());
        editor->setAccessibleName(
            PreviewView::tr("New name of %1")
                .arg(index.siblingAtColumn(PlanModel::OldName).data().toString()));
        // Remembered for editor(), since the base class creates and closes editors through the
        // delegate.
        view_->editor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The model only sends the new name on; the row keeps its old text until the plan made
        // with the edit arrives.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The editor's text where the name is drawn (a line edit keeps a margin of 2), as far
        // as the view's edge.
        QRect r = option.rect.adjusted(-2, 0, 0, 0);
        // The column can reach past the visible area, so the editor ends at the viewport's last
        // pixel: 499 when the viewport is 500 wide. The lower bound keeps it usable when the
        // column starts near or beyond that edge.
        r.setRight(std::max(r.left() + 80, std::min(r.right(), view_->viewport()->width() - 1)));
        editor->setGeometry(r);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress && isReturnOrEscape(event)) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            } else {
                // The data is committed before the editor is closed, because closing gives the
                // editor up and its text with it. NoHint keeps the view from opening an editor on
                // another row.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
            return true;
        }
        // The window's own keys (Return for Continue, Escape for Cancel) wait while editing.
        if (editor && event->type() == QEvent::ShortcutOverride && isReturnOrEscape(event)) {
            // Accepting the override makes the key arrive as an ordinary key press, which the
            // branch above handles, instead of triggering a shortcut.
            event->accept();
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    PreviewView* view_;
};

PreviewView::PreviewView(QWidget* parent)
    : QTableView(parent)
    , model_(new PlanModel(this))
{
    // The font comes first because the row height set below is computed from it. Setting it may
    // call changeEvent() at once, which measures through the model; that is why the model is made
    // in the initializer list.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setModel(model_);
    setItemDelegate(new Delegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setTabKeyNavigation(false);
    // Nothing can be edited until setEditable() turns the triggers on.
    setEditTriggers(NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    // Rows of one height, and columns the view sizes itself: nothing is measured row by row.
    horizontalHeader()->hide();
    // A style's own minimum section size could otherwise overrule the widths, and below the row
    // height, that the view computes.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowHeight());
    setAccessibleName(tr("Preview"));
    setPalette(withQuietText(palette(), QPalette::Base));
    // Connected after setModel(), so the base class has handled a reset before rowsChanged() sets
    // the caret. The second connection looks at no roles: a change of the edited state alone also
    // measures again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { rowsChanged(true); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { rowsChanged(false); });
}

void PreviewView::showPlan(std::shared_ptr<const Plan> plan)
{
    // Cleared before the plan is set, because the model's reset runs notifyCaret(), which takes
    // the message as the accessible description when there are no rows.
    message_.clear();
    model_->setPlan(std::move(plan));
    emit contentsChanged();
}

void PreviewView::showText(const QString& text)
{
    message_ = text;
    // Even when no plan was shown, this resets the model, so the new message is painted and
    // described. An empty text leaves the placeholder showing.
    model_->setPlan(nullptr);
    emit contentsChanged();
}

void PreviewView::rowsChanged(bool reset)
{
    // The columns are laid out from the measured widths, so measuring comes first.
    measureWidths();
    layoutColumns();
    if (reset) {
        horizontalScrollBar()->setValue(0);
        scrollToTop();
        // A view with the focus always has a caret.
        if (hasFocus() && lineCount() > 0)
            selectionModel()->setCurrentIndex(
                model_->index(0, PlanModel::NewName), QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
    // Reported even when the caret stays on its row, since the new plan may give that row another
    // reason or none.
    notifyCaret();
}

QString PreviewView::toPlainText() const
{
    if (lineCount() == 0)
        return message_;
    std::vector<int> rows(static_cast<size_t>(lineCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return model_->pairLines(rows);
}

std::optional<QString> PreviewView::markOf(qsizetype row) const
{
    // A row of -1, meaning no caret, finds no pair and so has no mark. A skipped pair with an
    // empty reason still counts as marked.
    const PlannedPair* p = model_->pairAt(int(row));
    if (!p || p->fate != PlannedPair::Fate::Skip)
        return std::nullopt;
    return p->reason;
}

bool PreviewView::isEdited(qsizetype row) const
{
    return model_->index(int(row), PlanModel::NewName).data(PlanModel::EditedRole).toBool();
}

QString PreviewView::oldNameShown(qsizetype row) const
{
    const QString name = model_->index(int(row), PlanModel::OldName).data().toString();
    const int column = oldColumnWidth();
    const QFontMetrics metrics = fontMetrics();
    // toolTipOf() compares this result with the full name to learn whether the row shows it cut
    // short.
    return metrics.horizontalAdvance(name) > column
        ? metrics.elidedText(name, Qt::ElideMiddle, column)
        : name;
}

QString PreviewView::toolTipOf(qsizetype row) const
{
    if (row < 0 || row >= lineCount())
        return QString();
    const int width = toolTipWidthFor(this);
    // Set before the tip is asked for, because the model wraps the text while answering.
    model_->setToolTipWidth(width);
    const QString tip
        = model_->index(int(row), PlanModel::OldName).data(Qt::ToolTipRole).toString();
    if (!tip.isEmpty())
        return tip;
    // A row that is neither skipped nor edited needs a tip only when its old name is cut short;
    // the tip then gives the whole line.
    if (oldNameShown(row) == model_->index(int(row), PlanModel::OldName).data().toString())
        return QString();
    return wrappedToWidth(withControlPictures(line(row)), QFontMetrics(QToolTip::font()), width);
}

void PreviewView::setPlaceholderText(const QString& text)
{
    placeholder_ = text;
    viewport()->update();
}

std::vector<int> PreviewView::selectedRows() const
{
    // One flag per row brings the rows out in ascending order and without repeats, however the
    // ranges overlap or were made: selecting row 5 and then row 2 gives 2, 5.
    std::vector<char> chosen(size_t(lineCount()), 0);
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = std::max(0, range.top()); row <= range.bottom() && row < lineCount(); ++row)
            chosen[size_t(row)] = 1;
    std::vector<int> rows;
    for (size_t i = 0; i < chosen.size(); ++i)
        if (chosen[i])
            rows.push_back(int(i));
    return rows;
}

bool PreviewView::hasSelection() const
{
    return selectionModel()->hasSelection();
}

QString PreviewView::selectedText() const
{
    return model_->pairLines(selectedRows());
}

void PreviewView::selectLines(qsizetype first, qsizetype last)
{
    if (lineCount() == 0)
        return;
    // Both ends are brought into range and may come in either order: 7 and 3 select rows 3 to 7,
    // with the caret on 3. NoUpdate moves the caret alone, and the call after it replaces the
    // selection.
    first = std::clamp<qsizetype>(first, 0, lineCount() - 1);
    last = std::clamp<qsizetype>(last, 0, lineCount() - 1);
    selectionModel()->setCurrentIndex(
        model_->index(int(last), PlanModel::NewName), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(model_->index(int(std::min(first, last)), 0),
                                 model_->index(int(std::max(first, last)), 1)),
        QItemSelectionModel::ClearAndSelect);
}

void PreviewView::copy() const
{
    // With nothing selected the clipboard keeps what it holds.
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

qsizetype PreviewView::caretLine() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void PreviewView::setCaretLine(qsizetype row)
{
    if (lineCount() == 0)
        return;
    const QModelIndex index
        = model_->index(int(std::clamp<qsizetype>(row, 0, lineCount() - 1)), PlanModel::NewName);
    // The Clear flag also drops the selection, so only the caret is left.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::Clear);
    scrollTo(index);
}

QRect PreviewView::lineRect(qsizetype row) const
{
    // As wide as the viewport rather than the columns, so the caret's outline stays in sight when
    // the view is scrolled sideways.
    return QRect(0, rowViewportPosition(int(row)), viewport()->width(), rowHeight());
}

int PreviewView::rowHeight() const
{
    // The vertical header's section size, the size hint and lineRect() all use this height; a
    // change made in only one of them would set the outline and the rows apart.
    return fontMetrics().lineSpacing() + 2;
}

int PreviewView::gutterWidth() const
{
    return rowHeight();
}

int PreviewView::arrowWidth() const
{
    return fontMetrics().horizontalAdvance(kArrow.toString());
}

// An old name wider than about half the view is elided, so that one long name does not push
// every new name out of sight.
int PreviewView::oldColumnWidth() const
{
    // In a viewport 800 wide with a gutter of 20, the share is (800 - 20 - 8) * 45 / 100 = 347, so
    // names 200 wide get 200 and names 500 wide get 347. In a narrow view 24 average characters
    // are the cap instead: at 8 pixels each, 192.
    const int cap = std::max(fontMetrics().averageCharWidth() * 24,
        (viewport()->width() - gutterWidth() - 2 * kMargin) * 45 / 100);
    return std::min(oldWidth_, cap);
}

int PreviewView::oldColumnX() const
{
    return columnViewportPosition(PlanModel::OldName) + kMargin + gutterWidth();
}

int PreviewView::newColumnX() const
{
    return columnViewportPosition(PlanModel::NewName);
}

void PreviewView::measureWidths()
{
    const QFontMetrics metrics = fontMetrics();
    // Something for the reference below to bind to when there is no plan; no pairs are copied in
    // either case.
    static const std::vector<PlannedPair> none;
    const Plan* plan = model_->plan();
    const std::vector<PlannedPair>& pairs = plan ? plan->pairs : none;
    const size_t count = pairs.size();
    // The lengths come from the stored names; oldText() is called just for the few that are
    // measured.
    oldWidth_ = widestOf(
        count, metrics, [&](size_t i) { return pairs[i].oldName.size(); },
        [&](size_t i) { return pairs[i].oldText(); });
    newWidth_ = widestOf(
        count, metrics, [&](size_t i) { return pairs[i].newName.size(); },
        [&](size_t i) { return pairs[i].newText(); });
}

void PreviewView::layoutColumns()
{
    const int first = kMargin + gutterWidth() + oldColumnWidth() + arrowWidth();
    setColumnWidth(PlanModel::OldName, first);
    // The new name's column fills the rest of the view or goes beyond it: with a first column of
    // 400 in a viewport of 1000 it gets 600, but names 700 wide make it 708, and the view scrolls
    // by 108.
    setColumnWidth(
        PlanModel::NewName, std::max(newWidth_ + 2 * kMargin, viewport()->width() - first));
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void PreviewView::notifyCaret()
{
    // Each row's reason is its accessible description; the view's is the one under the caret.
    const QString description = lineCount() == 0 ? message_ : caretReason();
    if (accessibleDescription() != description)
        setAccessibleDescription(description);
    // Sent even when the description stays the same, so listeners hear of a move between two rows
    // that have no reason.
    emit caretLineChanged(caretLine());
}

QString PreviewView::caretReason() const
{
    const qsizetype row = caretLine();
    const auto mark = markOf(row);
    if (!mark)
        return QString();
    const QString oldName = model_->index(int(row), PlanModel::OldName).data().toString();
    // A pair without an old name has no file to speak of, so the sentence leaves the name out.
    if (oldName.isEmpty())
        return tr("Not used: %1.").arg(*mark);
    return tr("\u201C%1\u201D will not be renamed: %2.").arg(oldName, *mark);
}

void PreviewView::setEditable(bool editable)
{
    editable_ = editable;
    // AnyKeyPressed lets typing on a row start the edit, without a key or a click to open it
    // first.
    setEditTriggers(editable ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void PreviewView::editLine(qsizetype row)
{
    if (!editable_ || row < 0 || row >= lineCount())
        return;
    setCaretLine(row);
    // The base class is named because the three-argument override hides this overload. The call
    // still comes back to that override, so a row that cannot be edited is reported there.
    QAbstractItemView::edit(model_->index(int(row), PlanModel::NewName));
}

QLineEdit* PreviewView::editor() const
{
    // The widget can outlive the edit for a moment, since closed editors are deleted later, so the
    // view's state decides as well.
    return state() == EditingState ? editor_.data() : nullptr;
}

bool PreviewView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only the new name is edited, wherever on its row the edit begins.
    if (!editable_ || !index.isValid())
        return false;
    const QModelIndex name = index.siblingAtColumn(PlanModel::NewName);
    // An edit the user asks for on a row that cannot take one is told, so that the window can
    // say why; the edits Qt tries by itself are not.
    if (!(name.flags() & Qt::ItemIsEditable)) {
        // CurrentChanged and SelectedClicked come from moving the caret or clicking a selected
        // row, so a refusal there stays silent.
        if (trigger != CurrentChanged && trigger != SelectedClicked)
            emit editRefused(name.row());
        return false;
    }
    // The caret is on the name edited, so that moving it ends the edit.
    if (trigger != EditTrigger::CurrentChanged && currentIndex() != name && state() != EditingState)
        selectionModel()->setCurrentIndex(name, QItemSelectionModel::NoUpdate);
    return QTableView::edit(name, trigger, event);
}

void PreviewView::paste()
{
    if (lineCount() == 0)
        return;
    QString text = QApplication::clipboard()->text();
    text.replace(u"\r\n"_s, u"\n"_s);
    // Only one final line feed is dropped: "a\nb\n" gives two names, not a third, empty one. Empty
    // lines in between stay as empty names, which keeps the later names on their rows.
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    // Without a caret the names start at the first row.
    model_->pasteNames(int(std::max<qsizetype>(caretLine(), 0)), text.split(u'\n'));
}

void PreviewView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return event->accept();
    }
    if (event == QKeySequence::Paste) {
        // When the names cannot be edited the key is still taken, so it does not reach the base
        // class.
        if (editable_)
            paste();
        return event->accept();
    }
    // The keypad modifier is let through because arrow keys can carry it, on the keypad and on
    // macOS.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return event->ignore(); // the window's buttons take these
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!plain)
            break;
        // Left and Right scroll the view, as the caret has no use for them: it moves by rows. With
        // another modifier they go to the base class.
        horizontalScrollBar()->triggerAction(event->key() == Qt::Key_Left
                ? QAbstractSlider::SliderSingleStepSub
                : QAbstractSlider::SliderSingleStepAdd);
        return event->accept();
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void PreviewView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click edits the new name of the row under the mouse, wherever on the row.
    const int row = rowAt(int(event->position().y()));
    // Below the last row rowAt() gives -1, and the base class takes the click.
    if (event->button() == Qt::LeftButton && editable_ && row >= 0)
        return editLine(row);
    QTableView::mouseDoubleClickEvent(event);
}

QModelIndex PreviewView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // The caret moves from row to row; Home and End go to the first and the last.
    const int rows = int(lineCount());
    if (rows == 0)
        return QModelIndex();
    // A plain table would move Home and End within the row, from column to column.
    switch (action) {
    case MoveHome:
        return model_->index(0, PlanModel::NewName);
    case MoveEnd:
        return model_->index(rows - 1, PlanModel::NewName);
    case MoveLeft:
    case MoveRight:
        return currentIndex();
    default: {
        const QModelIndex index = QTableView::moveCursor(action, modifiers);
        // The base class may answer with another column. Keeping the caret on the new name lets
        // edit() find it where it expects it.
        return index.isValid() ? index.siblingAtColumn(PlanModel::NewName) : index;
    }
    }
}

QItemSelectionModel::SelectionFlags PreviewView::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    // The keyboard moves the caret without selecting; with Shift it selects from where it was.
    if (event && event->type() == QEvent::KeyPress
        && !(static_cast<const QKeyEvent*>(event)->modifiers()
            & (Qt::ShiftModifier | Qt::ControlModifier)))
        return QItemSelectionModel::Clear;
    return QTableView::selectionCommand(index, event);
}

void PreviewView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int x = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    // The base class also scrolls sideways to bring the cell into view, which would push the old
    // names out of sight on a move up or down. Only its vertical scrolling is kept.
    horizontalScrollBar()->setValue(x);
}

void PreviewView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The caret's outline goes across the row.
    if (previous.isValid())
        viewport()->update(lineRect(previous.row()));
    if (current.isValid())
        viewport()->update(lineRect(current.row()));
    // A move between columns of one row changes neither the reason nor the line, so it is not
    // reported.
    if (current.row() != previous.row() || current.isValid() != previous.isValid())
        notifyCaret();
}

void PreviewView::paintEvent(QPaintEvent* event)
{
    // The rows are painted first; the message, the frame and the outline go over them.
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    if (lineCount() == 0) {
        const bool placeholder = message_.isEmpty();
        painter.setPen(palette().color(placeholder ? QPalette::PlaceholderText : QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, placeholder ? placeholder_ : message_);
    }
    if (!hasFocus())
        return;
    // The focus: a frame along the view's edge, and a dotted outline around the caret's row.
    QPen frame(palette().color(QPalette::Highlight));
    frame.setWidth(2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so a rectangle moved in by 1 covers the two
    // outermost pixels; without that, half of it would be clipped.
    painter.drawRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1));
    if (caretLine() >= 0) {
        QPen outline(palette().color(QPalette::Text));
        outline.setStyle(Qt::DotLine);
        painter.setPen(outline);
        // In a viewport 500 wide the outline runs from pixel 2 to pixel 497, clear of the
        // two-pixel frame on both sides. The last -1 keeps its lower edge inside the row.
        painter.drawRect(lineRect(caretLine()).adjusted(2, 0, -3, -1));
    }
}

void PreviewView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The focus frame stays along the edge rather than moving with the rows.
    if (hasFocus())
        viewport()->update();
}

void PreviewView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The cap on the old name's column follows the viewport's width. The texts are as wide as
    // before, so they are not measured again.
    layoutColumns();
}

void PreviewView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &PreviewView::copy);
    // The shortcuts here show the keys beside the entries; the menu exists only while it is open,
    // and the keys work through keyPressEvent().
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select &All"), this, &PreviewView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(lineCount() > 0);
    menu.exec(event->globalPos());
}

void PreviewView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A new font changes the row height and the text widths alike; the columns come last
        // because they are built from both.
        verticalHeader()->setDefaultSectionSize(rowHeight());
        measureWidths();
        layoutColumns();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void PreviewView::focusInEvent(QFocusEvent* event)
{
    // The caret starts on the first row in sight.
    if (caretLine() < 0 && lineCount() > 0 && event->reason() != Qt::MouseFocusReason)
        selectionModel()->setCurrentIndex(model_->index(std::max(0, rowAt(0)), PlanModel::NewName),
            QItemSelectionModel::NoUpdate);
    QTableView::focusInEvent(event);
    viewport()->update();
}

void PreviewView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

bool PreviewView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        // The tip belongs to the row, so the column under the mouse does not matter.
        const QString tip = row >= 0 ? toolTipOf(row) : QString();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // The rectangle keeps the tip up while the mouse stays on this row and hides it once
            // the mouse leaves.
            QToolTip::showText(help->globalPos(), tip, viewport(), lineRect(row));
        }
        return true;
    }
    return QTableView::viewportEvent(event);
}

} // namespace vuvavir
