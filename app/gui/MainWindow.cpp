#include "MainWindow.h"

#include "AppDelegate.h"
#include "Colors.h"
#include "DragDestinationView.h"
#include "PathControl.h"
#include "PreviewView.h"
#include "StatusLine.h"
#include "WindowPresenter.h"

#include "Dunmarl/Foundation+Vexmor/Preferences.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace vuvavir {

namespace {

// The preferences that keep the window's choices.
const QString kOrderKey = QStringLiteral("window/order");
const QString kOnlyKey = QStringLiteral("window/onlyMatching");
const QString kKeepExtensionKey = QStringLiteral("window/keepExtensions");
const QString kReorderKey = QStringLiteral("window/carryOutChainsAndSwaps");
const QString kReverseKey = QStringLiteral("window/reverseOrder");
// The orders of the ordering choice, in its order.
constexpr Order kOrders[]
    = { Order::Numeric, Order::Literal, Order::Locale, Order::Modified, Order::Size };

// The window's contents in its scroll area. A scroll area makes a content whose layout has a
// height for its width (the wrapped hints and status) at least that height, the layout's
// preferred one; the content asks only for its minimum, so that it scrolls only below it.
class Content : public QWidget {
public:
    using QWidget::QWidget;
    int heightForWidth(int width) const override
    {
        return layout() ? layout()->minimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

// Room left around the window for its frame and title bar, which the window manager adds.
constexpr QSize kFrameRoom(24, 64);

// One drop area: a bold title, the path control, and a hint about what to drop. Only the area
// and its path control take drops, so a drag over the title or the hint reaches the area.
DragDestinationView* dropArea(
    const QString& title, const QString& hint, PathControl* control, QWidget* parent)
{
    auto* area = new DragDestinationView(parent);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* heading = new QLabel(title, area);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setBuddy(control);
    auto* hintLabel = new QLabel(hint, area);
    hintLabel->setWordWrap(true);
    hintLabel->setPalette(withQuietText(hintLabel->palette(), QPalette::Window));
    hintLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(heading);
    layout->addWidget(control);
    layout->addWidget(hintLabel);
    layout->addStretch(1);
    control->setParent(area);
    area->setMinimumHeight(96);
    return area;
}

} // namespace

QSize defaultWindowSize(const QSize& available)
{
    return QSize(780, 560).boundedTo(available - kFrameRoom);
}

QSize minimumWindowSize(const QSize& available)
{
    return QSize(520, 400).boundedTo(available - kFrameRoom);
}

MainWindow::MainWindow(AppDelegate* delegate, QWidget* parent)
    : QMainWindow(parent)
    , delegate_(delegate)
{
    setWindowTitle(QStringLiteral("Vuvavir"));

    auto* central = new Content(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* dirControl = new PathControl(PathControl::Kind::Folder);
    dirControl->setPlaceholderText(tr("No folder chosen"));
    auto* txtControl = new PathControl(PathControl::Kind::File);
    txtControl->setPlaceholderText(tr("No names file chosen"));
    dirControl->setDelegate(delegate);
    txtControl->setDelegate(delegate);

    auto* dirArea = dropArea(tr("&Folder to rename"),
        tr("Drop a folder here, or choose one. Its visible entries are "
           "renamed in name order."),
        dirControl, central);
    auto* txtArea = dropArea(tr("&Names file"),
        tr("Drop a UTF-8 text file here, or choose one: one new name per "
           "line, or a .csv or .tsv file of old and new names."),
        txtControl, central);
    auto* areas = new QHBoxLayout();
    areas->setSpacing(10);
    areas->addWidget(dirArea, 1);
    areas->addWidget(txtArea, 1);
    layout->addLayout(areas);

    auto* orderingRow = new QHBoxLayout();
    auto* orderingLabel = new QLabel(tr("&Order entries:"), central);
    ordering_ = new QComboBox(central);
    ordering_->addItem(tr("Numerically (name2 before name10)"));
    ordering_->addItem(tr("Literally (name10 before name2)"));
    ordering_->addItem(tr("As file managers sort them"));
    ordering_->addItem(tr("By date modified (oldest first)"));
    ordering_->addItem(tr("By size (smallest first)"));
    orderingLabel->setBuddy(ordering_);
    reverse_ = new QCheckBox(tr("Rev&erse"), central);
    reverse_->setToolTip(tr("Take the entries in the reverse of that order"));
    orderingRow->addWidget(orderingLabel);
    orderingRow->addWidget(ordering_);
    orderingRow->addWidget(reverse_);
    orderingRow->addSpacing(12);
    auto* onlyLabel = new QLabel(tr("Only entries &matching:"), central);
    only_ = new QLineEdit(central);
    only_->setPlaceholderText(tr("all, or patterns such as *.jpg"));
    only_->setToolTip(tr("Shell patterns, separated by spaces: only the entries whose names match "
                         "one are renamed; the others keep their names"));
    only_->setClearButtonEnabled(true);
    onlyLabel->setBuddy(only_);
    orderingRow->addWidget(onlyLabel);
    orderingRow->addWidget(only_, 1);
    layout->addLayout(orderingRow);
    auto* optionsRow = new QHBoxLayout();
    keepExtension_ = new QCheckBox(tr("&Keep extensions"), central);
    keepExtension_->setToolTip(
        tr("Give each new name the entry's own extension (photo.JPG stays a .JPG)"));
    reorder_ = new QCheckBox(tr("Carry out c&hains and swaps"), central);
    reorder_->setToolTip(tr("Rename in a working order, through temporary names where needed, "
                            "so that a new name held by another entry of the batch is taken"));
    optionsRow->addWidget(keepExtension_);
    optionsRow->addWidget(reorder_);
    optionsRow->addStretch(1);
    layout->addLayout(optionsRow);

    auto* previewLabel = new QLabel(tr("&Preview"), central);
    auto* preview = new PreviewView(central);
    preview_ = preview;
    preview->setPlaceholderText(
        tr("Choose a folder and a names file to see each entry's new name here."));
    preview->setMinimumHeight(preview->fontMetrics().lineSpacing() * 3 + 12);
    previewLabel->setBuddy(preview);
    layout->addWidget(preview, 1);
    // Why the pair under the keyboard caret will be skipped, so that no mouse is needed for it.
    reason_ = new QLabel(central);
    reason_->setObjectName(QStringLiteral("caretReason"));
    reason_->setTextFormat(Qt::PlainText);
    reason_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    reason_->setMinimumHeight(reason_->fontMetrics().lineSpacing());
    connect(preview, &PreviewView::caretLineChanged, reason_, [this, preview] {
        const QString reason = preview->caretReason();
        reason_->setText(reason);
        reason_->setToolTip(reason);
    });
    // It shares the preview's title row, right of the title, so that it costs no height.
    auto* previewRow = new QHBoxLayout();
    previewRow->addWidget(previewLabel);
    previewRow->addSpacing(12);
    previewRow->addWidget(reason_, 1);
    layout->insertLayout(layout->indexOf(preview), previewRow);
    status_ = new StatusLine(central);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout();
    startFromEntries_ = new QPushButton(tr("&Start from the Entries"), central);
    startFromEntries_->setToolTip(
        tr("Take the entries' own names as the new names, to edit them here (F2 or typing on a "
           "line; Ctrl+Z undoes an edit)"));
    saveNames_ = new QPushButton(tr("Sa&ve Names\u2026"), central);
    saveNames_->setToolTip(tr("Save the edited names as a names file"));
    saveNames_->setEnabled(false);
    buttons->addWidget(startFromEntries_);
    buttons->addWidget(saveNames_);
    cancel_ = new QPushButton(tr("Cancel"), central);
    continue_ = new QPushButton(tr("Continue"), central);
    continue_->setDefault(true);
    continue_->setToolTip(tr("Rename the entries as the preview shows (Return)"));
    cancel_->setToolTip(tr("Quit without renaming (Escape)"));
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(continue_);
    layout->addLayout(buttons);
    // Below the size its layout needs the window scrolls rather than drawing its controls over
    // each other (a small screen at a large scale factor).
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("contentScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(central);
    setCentralWidget(scroller);

    delegate->setWindow(this);
    delegate->setTextView(preview);
    delegate->setDirPathControl(dirControl);
    delegate->setTxtPathControl(txtControl);
    delegate->setDirDragView(dirArea);
    delegate->setTxtDragView(txtArea);
    delegate->setStatusLine(status_);

    for (PathControl* control : { dirControl, txtControl })
        connect(control, &PathControl::action, delegate,
            [delegate](PathControl* sender) { delegate->choose(sender); });
    // The choices are remembered from one run to the next.
    const int order = vexmor::defaultInt(kOrderKey);
    ordering_->setCurrentIndex(order >= 0 && order < ordering_->count() ? order : 0);
    reverse_->setChecked(vexmor::defaultInt(kReverseKey) != 0);
    only_->setText(vexmor::defaultString(kOnlyKey).value_or(QString()));
    keepExtension_->setChecked(vexmor::defaultInt(kKeepExtensionKey) != 0);
    reorder_->setChecked(vexmor::defaultInt(kReorderKey) != 0);
    applyOptions();
    connect(ordering_, &QComboBox::currentIndexChanged, delegate, [delegate, this](int index) {
        vexmor::setDefaultInt(kOrderKey, std::max(index, 0));
        applyOptions();
        delegate->choose(ordering_);
    });
    connect(only_, &QLineEdit::editingFinished, delegate, [delegate, this] {
        const QString patterns = only_->text().simplified();
        if (patterns == vexmor::defaultString(kOnlyKey).value_or(QString()))
            return;
        vexmor::setDefaultString(kOnlyKey, patterns);
        applyOptions();
        delegate->choose(only_);
    });
    for (QCheckBox* box : { reverse_, keepExtension_, reorder_ })
        connect(box, &QCheckBox::toggled, delegate, [delegate, this, box](bool on) {
            vexmor::setDefaultInt(box == reverse_ ? kReverseKey
                    : box == keepExtension_       ? kKeepExtensionKey
                                                  : kReorderKey,
                on);
            applyOptions();
            delegate->choose(box);
        });
    connect(continue_, &QPushButton::clicked, delegate,
        [delegate, this] { delegate->continue_(continue_); });
    connect(
        cancel_, &QPushButton::clicked, delegate, [delegate, this] { delegate->cancel(cancel_); });
    connect(status_->detailsButton(), &QPushButton::clicked, delegate, &AppDelegate::showDetails);
    connect(status_->undoButton(), &QPushButton::clicked, delegate, &AppDelegate::undo);
    connect(status_->resumeButton(), &QPushButton::clicked, delegate, &AppDelegate::resume);
    // Return presses the focused button: every button takes it itself (keyPressEvent below has
    // what no widget took), and Continue is drawn as the default only while no other button has
    // the focus.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    focusWatch_ = connect(
        qApp, &QApplication::focusChanged, this, [this, scroller](QWidget*, QWidget* now) {
            auto* button = qobject_cast<QPushButton*>(now);
            continue_->setDefault(!button || button == continue_ || button->window() != this);
            // In a window smaller than its layout, the focused control scrolls into sight.
            if (now && scroller->widget()->isAncestorOf(now))
                scroller->ensureWidgetVisible(now);
        });
    // Ctrl+Z undoes the last edit of the names while there is one, and otherwise the last batch
    // while Undo is offered (Alt+U presses Undo at any time). Inside a name's editor it undoes
    // the typing.
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, [this] {
        if (delegate_->isRunning())
            return;
        if (delegate_->presenter()->undoEdit())
            return;
        QPushButton* undo = status_->undoButton();
        if (undo->isVisibleTo(this) && undo->isEnabled())
            undo->click();
    });

    // Names edited in the preview.
    WindowPresenter* presenter = delegate->presenter();
    preview->setEditable(true);
    connect(preview->planModel(), &PlanModel::newNameEdited, presenter,
        [presenter](
            qsizetype line, const QString& name) { presenter->editName(size_t(line), name); });
    connect(preview, &PreviewView::editRefused, presenter,
        [presenter](qsizetype line) { presenter->refuseEdit(size_t(line)); });
    connect(preview->planModel(), &PlanModel::namesPasted, presenter,
        [presenter](qsizetype line, const QStringList& names) {
            presenter->pasteNames(size_t(line), names);
        });
    connect(startFromEntries_, &QPushButton::clicked, delegate, &AppDelegate::startFromEntries);
    connect(saveNames_, &QPushButton::clicked, this, [this] { saveNames(); });
    delegate->setMayReplaceEdits([this] {
        return mayDropEdits(tr("The names edited in the preview are not saved, and the names "
                               "file chosen replaces them. Save them as a names file first?"));
    });
    connect(presenter, &WindowPresenter::editedChanged, this, [this](bool edited) {
        saveNames_->setEnabled(edited);
        setWindowTitle(
            edited ? tr("Vuvavir \u2014 Edited Names (Not Saved)") : QStringLiteral("Vuvavir"));
    });

    idleOnly_ = { continue_, cancel_, ordering_, reverse_, dirArea, txtArea, status_,
        startFromEntries_, only_, keepExtension_, reorder_ };
    connect(delegate, &AppDelegate::runningChanged, this, &MainWindow::setRunning);
    // Queued, so that it comes after the progress sheet has gone, which is ended the same way.
    connect(delegate, &AppDelegate::batchFinished, this, &MainWindow::restoreFocus,
        Qt::QueuedConnection);

    const QSize available = screen() ? screen()->availableSize() : QSize(1024, 768);
    setMinimumSize(minimumWindowSize(available));
    resize(defaultWindowSize(available));

    dirControl->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow()
{
    // Deleting the controls moves the focus, while this is no longer a whole window.
    disconnect(focusWatch_);
    delegate_->setMayReplaceEdits({});
}

void MainWindow::applyOptions()
{
    WindowPresenter* presenter = delegate_->presenter();
    const int order = ordering_->currentIndex();
    presenter->setOrder(
        order >= 0 && order < int(std::size(kOrders)) ? kOrders[order] : Order::Numeric,
        reverse_->isChecked());
    std::vector<QByteArray> patterns;
    for (const QString& pattern : only_->text().split(u' ', Qt::SkipEmptyParts))
        patterns.push_back(QFile::encodeName(pattern));
    presenter->setOnlyMatching(std::move(patterns));
    presenter->setKeepExtension(keepExtension_->isChecked());
    presenter->setReorder(reorder_->isChecked());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The focus starts on the folder control and is drawn from the start, not only after a Tab.
    // Showing a window clears the attribute that asks for that, so it is set here.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void MainWindow::setRunning(bool running)
{
    // Disabling the focused control would leave nothing with the focus: it is remembered, and
    // given back when the batch's outcome is shown (restoreFocus).
    if (running) {
        QWidget* focused = QApplication::focusWidget();
        focusBefore_ = focused && focused->window() == this ? focused : nullptr;
    }
    for (QWidget* widget : idleOnly_)
        widget->setEnabled(!running);
    // Where disabling moved the focus, which is not a choice of the user's.
    if (running)
        focusMoved_ = QApplication::focusWidget();
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void MainWindow::restoreFocus()
{
    // A slow batch showed its progress sheet, which took the activation with it; the window
    // takes it back, as not every platform gives it to the sheet's window when the sheet goes.
    if (!QApplication::activeWindow())
        activateWindow();
    // The focus in another window (the progress sheet, on its way out) is not the user's choice.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() == this && focused != focusBefore_ && focused != focusMoved_)
        return; // the user put the focus somewhere meanwhile
    QWidget* target = focusBefore_;
    if (!target || !target->isEnabled() || !target->isVisibleTo(this))
        target = preview_;
    focusBefore_ = focusMoved_ = nullptr;
    target->setFocus(Qt::OtherFocusReason);
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // What reaches the window was taken by no widget on the way (the preview, a drop area and
    // the ordering choice pass these on): Return means Continue, Escape Cancel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        // Return in the pattern field ends the patterns, and shows their preview first.
        if (QApplication::focusWidget() == only_)
            return;
        continue_->click();
        return;
    case Qt::Key_Escape:
        if (event->modifiers() != Qt::NoModifier)
            break;
        cancel_->click();
        return;
    default:
        break;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::saveNames()
{
    const QString start = delegate_->txtPathControl() && delegate_->txtPathControl()->url()
        ? delegate_->txtPathControl()->url()->toLocalFile()
        : QString();
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save the Names"), start, tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return false;
    return delegate_->presenter()->saveNames(QFile::encodeName(path));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (delegate_->isRunning())
        return event->ignore();
    if (!mayDropEdits(tr("The names edited in the preview are not saved. Save them as a names "
                         "file before closing?")))
        return event->ignore();
    QMainWindow::closeEvent(event);
}

bool MainWindow::mayDropEdits(const QString& question)
{
    if (!delegate_->presenter()->hasUnsavedEdits())
        return true;
    const auto answer = QMessageBox::question(this, tr("Save the Edited Names?"), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    return answer == QMessageBox::Discard || (answer == QMessageBox::Save && saveNames());
}

} // namespace vuvavir
