/*
 * Drives the progress sheet of a real window through its whole life: begin, change the detail
 * message, end, from the main thread and from a worker. The calls only take effect later, in the
 * event loop, so the tests poll until the window's associated values appear or vanish. Sheet,
 * detail label and indicator are each found under a key on the window, and "no sheet" means that
 * none of the three is set.
 */
#include "Dunmarl/AppKit+Vexmor/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// Milliseconds, so 20 seconds. A wait ends as soon as its condition holds; only a failing one uses
// up the time.
constexpr int kPatience = 20000;

// Records every showing and hiding of a progress sheet, in order.
class SheetEvents : public QObject {
public:
    // Installed on the application, the filter also sees sheets that do not exist yet when the
    // recorder is made.
    SheetEvents() { qApp->installEventFilter(this); }
    ~SheetEvents() override { qApp->removeEventFilter(this); }

    std::vector<QEvent::Type> seen;
    // Each pointer turns null when its sheet is deleted, so a test can check the destruction
    // without owning the sheet.
    std::vector<QPointer<QDialog>> sheets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && watched->objectName() == u"progressSheet"_s) {
            seen.push_back(event->type());
            if (event->type() == QEvent::Show)
                sheets.push_back(qobject_cast<QDialog*>(watched));
        }
        // False lets the event go on to the sheet; true would swallow the very showing or hiding
        // being recorded.
        return false;
    }
};

// Looks at the associations only; a test that must know the dialog object is gone watches it with
// a QPointer as well.
bool carriesNoSheet(const QWidget& window)
{
    return !associatedValueForKey(&window, kProgressDetailInfoKey)
        && !associatedValueForKey(&window, kProgressSheetKey)
        && !associatedValueForKey(&window, kProgressIndicatorKey);
}

// Within a point either way: halving an odd difference of sizes rounds.
bool isCentredOver(const QWidget& sheet, const QWidget& window)
{
    // Frame geometry includes the title bars, so the windows are compared as they stand on the
    // screen.
    const QPoint offset = sheet.frameGeometry().center() - window.frameGeometry().center();
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Gives null when the time runs out, so callers assert on the result. It is a shared pointer:
    // a caller lets go of it before ending the progress, so that its own reference cannot delay
    // the sheet's destruction.
    std::shared_ptr<QDialog> waitForSheet() const
    {
        std::shared_ptr<QDialog> sheet;
        (void)QTest::qWaitFor(
            [&] {
                // The assignment is meant: each poll stores what it found and tests it, so the
                // sheet that ended the wait is the one returned.
                return bool(sheet = associatedObject<QDialog>(window.get(), kProgressSheetKey));
            },
            kPatience);
        return sheet;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(WindowTest, BeginShowsTheSheetAndEndTakesItAway)
{
    beginProgress(window.get(), u"Renaming <b>files</b>"_s);
    EXPECT_TRUE(carriesNoSheet(*window)); // never inside the call

    std::shared_ptr<QDialog> sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), window.get());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QApplication::activeModalWidget(), sheet.get());
    EXPECT_EQ(sheet->size(), QSize(400, 120));
    // A dialog of the window, not a window of its own: the window manager keeps it above the
    // window, and it has a title bar without buttons.
    ASSERT_TRUE(sheet->windowHandle());
    EXPECT_EQ(sheet->windowHandle()->transientParent(), window->windowHandle());
#ifdef Q_OS_MACOS
    EXPECT_EQ(sheet->windowType(), Qt::Sheet);
#else
    EXPECT_EQ(sheet->windowType(), Qt::Dialog);
#endif
    EXPECT_TRUE(sheet->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(sheet->windowFlags() & Qt::WindowTitleHint);
    for (const Qt::WindowType button : { Qt::WindowCloseButtonHint, Qt::WindowMaximizeButtonHint,
             Qt::WindowMinimizeButtonHint, Qt::WindowSystemMenuHint }) {
        SCOPED_TRACE(int(button));
        EXPECT_FALSE(sheet->windowFlags() & button);
    }
    EXPECT_EQ(sheet->windowTitle(), u"Renaming <b>files</b>"_s);
    EXPECT_TRUE(isCentredOver(*sheet, *window));

    const auto label = [&](const QString& name) { return sheet->findChild<QLabel*>(name); };
    // The layout is fixed: 18 + 364 + 18 fills the sheet's width of 400. Downwards the title takes
    // 13 to 30, the detail 38 to 55, the progress bar 59 to 79 and the notice 89 to 106, within a
    // height of 120.
    const struct {
        QString name;
        QRect frame;
        QString text;
    } labels[] = {
        { u"progressTitle"_s, QRect(18, 13, 364, 17), u"Renaming <b>files</b>"_s },
        { u"progressDetail"_s, QRect(18, 38, 364, 17), QString() },
        { u"kProgressNotice"_s, QRect(18, 89, 364, 17),
            u"Please wait until the operation finishes\u2026"_s },
    };
    for (const auto& expected : labels) {
        SCOPED_TRACE(expected.name.toStdString());
        QLabel* field = label(expected.name);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->geometry(), expected.frame);
        EXPECT_EQ(field->text(), expected.text);
        EXPECT_EQ(field->textFormat(), Qt::PlainText); // a message is never markup
        EXPECT_EQ(field->alignment(), Qt::AlignCenter);
        EXPECT_EQ(field->textInteractionFlags(), Qt::NoTextInteraction);
    }
    // The notice must end in the single ellipsis character, not in three full stops.
    EXPECT_FALSE(label(u"kProgressNotice"_s)->text().contains(u"..."_s));
    const QFont title = label(u"progressTitle"_s)->font();
    EXPECT_TRUE(title.bold());
    EXPECT_EQ(title.pointSizeF(), 13);
    // The key must lead to the very label laid out in the sheet, since other tests read the
    // current message through it.
    EXPECT_EQ(associatedObject<QLabel>(window.get(), kProgressDetailInfoKey).get(),
        label(u"progressDetail"_s));

    const auto indicator = associatedObject<QProgressBar>(window.get(), kProgressIndicatorKey);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->parentWidget(), sheet.get());
    EXPECT_EQ(indicator->geometry(), QRect(20, 59, 360, 20));
    EXPECT_EQ(indicator->minimum(), 0);
    EXPECT_EQ(indicator->maximum(), 0); // busy

    // Neither Escape nor the window manager's close ends it; only endProgress does.
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    // Closing is tried on the native window and on the widget, and both must report a refusal.
    // Events are then processed, so that a hiding put off until later would show up too.
    EXPECT_FALSE(sheet->windowHandle()->close());
    EXPECT_FALSE(sheet->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), sheet.get());

    QPointer<QDialog> watch = sheet.get();
    sheet.reset();
    endProgress(window.get());
    // Ending is queued even on the main thread, so the sheet still exists when the call returns.
    EXPECT_FALSE(watch.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return carriesNoSheet(*window); }, kPatience));
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(WindowTest, TheSheetStaysCentredOverItsWindow)
{
    beginProgress(window.get(), u"Moving"_s);
    std::shared_ptr<QDialog> sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(isCentredOver(*sheet, *window));

    window->move(window->pos() + QPoint(70, 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return isCentredOver(*sheet, *window); }, kPatience));
    // Growing from 600 by 400 to 900 by 700 moves the window's centre by 150 each way while its
    // corner stays, so following moves alone would not keep the sheet centred.
    window->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return isCentredOver(*sheet, *window); }, kPatience));
    EXPECT_EQ(sheet->size(), QSize(400, 120));

    sheet.reset();
    endProgress(window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return carriesNoSheet(*window); }, kPatience));
}

TEST_F(WindowTest, BeginThenEndAtOnceShowsAndRemovesInThatOrder)
{
    SheetEvents events;
    beginProgress(window.get(), u"Quick"_s);
    endProgress(window.get());
    // The recorder is used because the sheet may come and go between two polls of the window's
    // associations.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.seen.size() == 2; }, kPatience));
    EXPECT_EQ(events.seen, (std::vector<QEvent::Type> { QEvent::Show, QEvent::Hide }));
    EXPECT_TRUE(carriesNoSheet(*window));
    // Deferred deletions are sent explicitly, so that the check below does not depend on when the
    // event loop gets to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(events.sheets.front().isNull());
}

TEST_F(WindowTest, DetailMessagesWithoutASheetChangeNothing)
{
    setProgressMessage(window.get(), u"too early"_s);
    endProgress(window.get()); // no sheet: nothing to take away
    setProgressMessage(window.get(), u"still nothing"_s);
    // Lets the queued calls run; checking straight after them would prove nothing.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(carriesNoSheet(*window));

    beginProgress(window.get(), u"Working"_s);
    // No sheet exists yet, but this call is queued behind the begin and so finds the label that
    // the begin creates.
    setProgressMessage(window.get(), u"file 1"_s);
    ASSERT_TRUE(waitForSheet());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return associatedObject<QLabel>(window.get(), kProgressDetailInfoKey)->text()
                == u"file 1"_s;
        },
        kPatience));
    endProgress(window.get());
    // Queued behind the end, this message finds no label and must not bring one back.
    setProgressMessage(window.get(), u"after the end"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return carriesNoSheet(*window); }, kPatience));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(carriesNoSheet(*window));
}

TEST_F(WindowTest, EndWithoutASheetBringsTheWindowToTheFront)
{
    QWidget other;
    other.show();
    // Another window has to be active first, or the activation expected below would be no change.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    endProgress(window.get());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }, kPatience));
    EXPECT_TRUE(carriesNoSheet(*window));
}

// Calls from a worker thread take effect in the order made: only then does the window end with
// the second sheet showing the last message.
TEST_F(WindowTest, CallsFromAWorkerThreadTakeEffectInTheirOrder)
{
    SheetEvents events;
    QWidget* target = window.get();
    std::thread worker([target] {
        beginProgress(target, u"First"_s);
        for (int i = 1; i <= 50; ++i)
            setProgressMessage(target, QString::number(i));
        endProgress(target);
        beginProgress(target, u"Second"_s);
        setProgressMessage(target, u"last"_s);
    });
    // The main thread handles no events while it joins, so this returns only if none of the
    // worker's calls waits for the main thread.
    worker.join();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto detail = associatedObject<QLabel>(window.get(), kProgressDetailInfoKey);
            // The key has no label before the first sheet and between the two, hence the null
            // check.
            return detail && detail->text() == u"last"_s;
        },
        kPatience));
    EXPECT_EQ(
        events.seen, (std::vector<QEvent::Type> { QEvent::Show, QEvent::Hide, QEvent::Show }));
    const auto sheet = associatedObject<QDialog>(window.get(), kProgressSheetKey);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->findChild<QLabel*>(u"progressTitle"_s)->text(), u"Second"_s);

    endProgress(window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return carriesNoSheet(*window); }, kPatience));
}

TEST_F(WindowTest, AWindowDestroyedMeanwhileIsLeftAlone)
{
    SheetEvents events;
    beginProgress(window.get(), u"Orphan"_s);
    // Destroyed while the begin is still queued: the pending call must notice this and show
    // nothing.
    window.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(events.seen.empty());

    // A window destroyed while its sheet is up takes the sheet with it.
    auto second = std::make_unique<QWidget>();
    second->show();
    beginProgress(second.get(), u"Up"_s);
    // Waits through the recorder because the fixture's helper looks only at its own window, and
    // would hand out a shared pointer to the sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.sheets.size() == 1; }, kPatience));
    second.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(events.sheets.front().isNull());
}

} // namespace
