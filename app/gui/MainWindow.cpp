#include "MainWindow.h"

#include "AppDelegate.h"
#include "Colors.h"
#include "DragDestinationView.h"
#include "PathControl.h"
#include "PreviewView.h"
#include "StatusLine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace vuvavir {

namespace {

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

    auto* central = new QWidget(this);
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
           "line."),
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
    orderingLabel->setBuddy(ordering_);
    orderingRow->addWidget(orderingLabel);
    orderingRow->addWidget(ordering_);
    orderingRow->addStretch(1);
    layout->addLayout(orderingRow);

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
    connect(ordering_, &QComboBox::currentIndexChanged, delegate, [delegate, this](int index) {
        delegate->setLiteralSearchOption(index == 1 ? 1 : 0);
        delegate->choose(ordering_);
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
    connect(qApp, &QApplication::focusChanged, this, [this, scroller](QWidget*, QWidget* now) {
        auto* button = qobject_cast<QPushButton*>(now);
        continue_->setDefault(!button || button == continue_ || button->window() != this);
        // In a window smaller than its layout, the focused control scrolls into sight.
        if (now && scroller->widget()->isAncestorOf(now))
            scroller->ensureWidgetVisible(now);
    });
    // Ctrl+Z undoes the last batch while Undo is offered.
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, [this] {
        QPushButton* undo = status_->undoButton();
        if (undo->isVisibleTo(this) && undo->isEnabled())
            undo->click();
    });

    idleOnly_ = { continue_, cancel_, ordering_, dirArea, txtArea, status_ };
    connect(delegate, &AppDelegate::runningChanged, this, &MainWindow::setRunning);
    connect(delegate, &AppDelegate::batchFinished, this, &MainWindow::restoreFocus);

    const QSize available = screen() ? screen()->availableSize() : QSize(1024, 768);
    setMinimumSize(minimumWindowSize(available));
    resize(defaultWindowSize(available));

    dirControl->setFocus(Qt::OtherFocusReason);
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
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != focusBefore_ && focused != focusMoved_)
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

MainWindow::~MainWindow()
{
    // The focus moves while the children are destroyed; the window is no longer one by then.
    disconnect(qApp, nullptr, this, nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (delegate_->isRunning())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

} // namespace vuvavir
