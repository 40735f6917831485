#include "Window.h"

#include "Dunmarl/Dispatch.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRect>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

constexpr int kSheetWidth = 400;
constexpr int kSheetHeight = 120;

// The layout is measured from the bottom-left corner of the sheet, y upwards; Qt's origin is the
// top-left corner.
constexpr QRect fromBottomLeft(int x, int y, int width, int height)
{
    return QRect(x, kSheetHeight - y - height, width, height);
}

// Where the platform has sheets the dialog is one, sliding out of the window's title bar; elsewhere
// it is a dialog that the window manager keeps above the window and may attach to it.
#ifdef Q_OS_MACOS
constexpr Qt::WindowType kSheetType = Qt::Sheet;
#else
constexpr Qt::WindowType kSheetType = Qt::Dialog;
#endif

// A window-modal sheet of the window it is begun on, with a title bar but no buttons (no close,
// minimise or maximise), that only endProgress takes away: Escape and the window manager's close
// do nothing. It stays centred over the window when the window moves or changes size.
class ProgressSheet : public QDialog {
public:
    explicit ProgressSheet(QWidget* window)
        : QDialog(window, kSheetType | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        , topLevel_(window->window())
    {
        topLevel_->installEventFilter(this);
    }

    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (topLevel_ && watched == topLevel_ && isVisible()
            && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            QRect frame = frameGeometry();
            frame.moveCenter(topLevel_->frameGeometry().center());
            move(frame.topLeft());
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // The top-level window of the window the sheet is begun on, whose moves the sheet follows.
    QPointer<QWidget> topLevel_;
};

QLabel* addLabel(QWidget* sheet, const QString& objectName, const QString& text, const QRect& frame)
{
    auto* label = new QLabel(sheet);
    label->setObjectName(objectName);
    // Plain text: a message is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(frame);
    return label;
}

void bringToFront(QWidget* window)
{
    window->raise();
    window->activateWindow();
}

void showSheet(QWidget* window, const QString& message)
{
    auto* sheet = new ProgressSheet(window);
    sheet->setObjectName(u"progressSheet"_s);
    // The window manager's title and what a screen reader announces when the sheet opens.
    sheet->setWindowTitle(message);
    sheet->setFixedSize(kSheetWidth, kSheetHeight);

    QLabel* title = addLabel(sheet, u"progressTitle"_s, message, fromBottomLeft(18, 90, 364, 17));
    QLabel* detail
        = addLabel(sheet, u"progressDetail"_s, QString(), fromBottomLeft(18, 65, 364, 17));
    addLabel(
        sheet, u"kProgressNotice"_s, kProgressNotice.toString(), fromBottomLeft(18, 14, 364, 17));
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setPointSizeF(13);
    bold.setBold(true);
    title->setFont(bold);

    auto* indicator = new QProgressBar(sheet);
    indicator->setObjectName(u"progressIndicator"_s);
    indicator->setGeometry(fromBottomLeft(20, 41, 360, 20));
    indicator->setTextVisible(false);

    setAssociatedValue(window, ownedObject(detail), kProgressDetailInfoKey);
    setAssociatedValue(window, ownedObject(sheet), kProgressSheetKey);
    setAssociatedValue(window, ownedObject(indicator), kProgressIndicatorKey);

    bringToFront(window);
    // Window-modal, opening centred over the window, which takes no input until the sheet ends.
    sheet->open();
    indicator->setRange(0, 0); // busy: the style animates the bar
}

void removeSheet(QWidget* window)
{
    const auto sheet = associatedObject<QDialog>(window, kProgressSheetKey);
    if (const auto indicator = associatedObject<QProgressBar>(window, kProgressIndicatorKey))
        indicator->setRange(0, 1);
    bringToFront(window);
    if (sheet)
        sheet->hide();
    setAssociatedValue(window, QVariant(), kProgressDetailInfoKey);
    setAssociatedValue(window, QVariant(), kProgressSheetKey);
    setAssociatedValue(window, QVariant(), kProgressIndicatorKey);
    // `sheet` holds the last reference: the sheet and its contents go away here.
}

} // namespace

void beginProgress(QWidget* window, const QString& message)
{
    dispatch_async_main([window = QPointer<QWidget>(window), message] {
        if (window)
            showSheet(window, message);
    });
}

void setProgressMessage(QWidget* window, const QString& message)
{
    dispatch_async_main([window = QPointer<QWidget>(window), message] {
        if (const auto detail = associatedObject<QLabel>(window, kProgressDetailInfoKey))
            detail->setText(message);
    });
}

void endProgress(QWidget* window)
{
    dispatch_async_main([window = QPointer<QWidget>(window)] {
        if (window)
            removeSheet(window);
    });
}

} // namespace vexmor
