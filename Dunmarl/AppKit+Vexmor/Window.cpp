#include "Window.h"

#include "Dunmarl/Dispatch.h"

#include <QCloseEvent>
#include <QDialog>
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

// A sheet that only endProgress takes away: Escape and the window manager's close do nothing.
class ProgressSheet : public QDialog {
public:
    explicit ProgressSheet(QWidget* window)
        : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

    void reject() override { }

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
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
    sheet->open(); // window-modal: the window takes no input until the sheet ends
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
