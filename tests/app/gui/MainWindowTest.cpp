#include "gui/MainWindow.h"
#include "gui/AppDelegate.h"
#include "gui/DragDestinationView.h"
#include "gui/PathControl.h"
#include "gui/PreviewView.h"
#include "gui/StatusLine.h"

#include "core/Batch.h"
#include "core/RenameEngine.h"

#include "support/TestSupport.h"

#include "Dunmarl/AppKit+Vexmor/Window.h"
#include "Dunmarl/Dunmarl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::listNames;
using vuvavir::DragDestinationView;
using vuvavir::PathControl;

namespace {

constexpr int patience = 20000; // ms: a bound for waits that end far sooner

std::unique_ptr<QMimeData> fileDrag(const QByteArray& path)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({ QUrl::fromLocalFile(QFile::decodeName(path)) });
    return data;
}

std::unique_ptr<QMimeData> textDrag()
{
    auto data = std::make_unique<QMimeData>();
    data->setText(u"just text"_s);
    return data;
}

// Sends a drag that enters the widget and, when `drop`, is dropped there; gives whether the
// widget accepted the drop (or, without a drop, the entering drag).
bool drag(QWidget* target, const QMimeData* data, bool drop = true)
{
    const QPoint at(3, 3);
    QDragEnterEvent enter(
        at, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!drop)
        return enter.isAccepted();
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(
        QPointF(at), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Contrast as the web's accessibility guidelines define it, computed here on its own.
double luminance(const QColor& c)
{
    const auto lin
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// An opaque colour as it shows over `background`.
QColor over(const QColor& c, const QColor& background)
{
    const double a = c.alphaF();
    return QColor::fromRgbF(float(c.redF() * a + background.redF() * (1 - a)),
        float(c.greenF() * a + background.greenF() * (1 - a)),
        float(c.blueF() * a + background.blueF() * (1 - a)));
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.mkdir("photos"));
        for (const char* n : { "IMG_10.jpg", "IMG_9.jpg" })
            ASSERT_TRUE(root.touch(QByteArray("photos/") + n));
        ASSERT_TRUE(root.touch("names.txt", "first.jpg\nsecond.jpg\n"));
        // Launching makes the services object, which creates the support folder: in a home of
        // the test's own. Journals go to a state folder of the test's own as well, so that no
        // batch of another test (of a folder that had the same inode) is found.
        ::setenv("HOME", root.path().constData(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ASSERT_TRUE(root.mkdir("state"));
        ::setenv("XDG_STATE_HOME", root.path("state").constData(), 1);
        window = std::make_unique<vuvavir::MainWindow>(&delegate);
        delegate.applicationDidFinishLaunching();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override { finishBatch(); }

    QString previewShown() const { return delegate.textView()->toPlainText(); }
    QString status() const { return window->statusLine()->message(); }
    QByteArray folder() const { return root.path("photos"); }
    QByteArray namesFile() const { return root.path("names.txt"); }

    void choose(const QByteArray& folderPath, const QByteArray& namesPath)
    {
        delegate.dirPathControl()->setURL(QUrl::fromLocalFile(QFile::decodeName(folderPath)));
        delegate.txtPathControl()->setURL(QUrl::fromLocalFile(QFile::decodeName(namesPath)));
        delegate.choose();
    }
    void chooseBoth()
    {
        ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
        ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
    }
    // A batch runs on a thread of its own: waits until the window has its outcome.
    void finishBatch()
    {
        if (!delegate.isRunning())
            return;
        QSignalSpy finished(&delegate, &vuvavir::AppDelegate::batchFinished);
        ASSERT_TRUE(finished.wait(patience));
        // What the end of a batch queued: the sheet going (when it was slow enough to show one),
        // the focus coming back; the activation returns to the window.
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QString enginePreview(
        const QByteArray& folderPath, const QByteArray& namesPath, int literal = 0) const
    {
        return vuvavir::previewText(QUrl::fromLocalFile(QFile::decodeName(folderPath)),
            QUrl::fromLocalFile(QFile::decodeName(namesPath)), literal)
            .value_or(u"(nothing)"_s);
    }
    bool offered(QPushButton* button) const { return button->isVisibleTo(window.get()); }
    // Clicks Details, which must be offered, and gives the list of its dialog; null (and a
    // failure) when there is none.
    QPlainTextEdit* openDetails()
    {
        QPushButton* details = window->statusLine()->detailsButton();
        EXPECT_TRUE(offered(details));
        details->click();
        auto* dialog = window->findChild<QDialog*>(u"detailsDialog"_s);
        auto* list = dialog ? dialog->findChild<QPlainTextEdit*>() : nullptr;
        EXPECT_NE(list, nullptr);
        return list;
    }

    testsupport::TempFolder root;
    vuvavir::AppDelegate delegate;
    std::unique_ptr<vuvavir::MainWindow> window;
};

TEST_F(MainWindowTest, LaunchTiesEachDropAreaToItsPathControl)
{
    EXPECT_NE(vexmor::vx, nullptr);
    EXPECT_EQ(delegate.dirDragView()->destinationPathControl(), delegate.dirPathControl());
    EXPECT_EQ(delegate.txtDragView()->destinationPathControl(), delegate.txtPathControl());
    EXPECT_EQ(window->windowTitle(), u"Vuvavir"_s);
    EXPECT_TRUE(previewShown().isEmpty());
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(MainWindowTest, DropsOnTheAreasFillThePathControlsAndRefreshThePreview)
{
    QSignalSpy refreshed(delegate.textView(), &vuvavir::PreviewView::contentsChanged);
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    EXPECT_EQ(delegate.dirPathControl()->url(), QUrl::fromLocalFile(QFile::decodeName(folder())));
    // Only one location: the preview stays as it was.
    EXPECT_EQ(refreshed.count(), 0);

    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
    EXPECT_EQ(status(), u"2 entries will be renamed."_s);

    // Each area takes what its path control is for: a folder on the names-file area is refused
    // and changes nothing.
    EXPECT_FALSE(drag(delegate.txtDragView(), fileDrag(folder()).get()));
    EXPECT_FALSE(drag(delegate.dirDragView(), fileDrag(namesFile()).get()));
    EXPECT_EQ(
        delegate.txtPathControl()->url(), QUrl::fromLocalFile(QFile::decodeName(namesFile())));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_FALSE(delegate.txtDragView()->highlighted());
}

TEST_F(MainWindowTest, DropsOnThePathControlsAreChecked)
{
    PathControl* dir = delegate.dirPathControl();
    PathControl* txt = delegate.txtPathControl();
    EXPECT_FALSE(drag(dir, fileDrag(namesFile()).get()));
    EXPECT_FALSE(dir->url().has_value());
    EXPECT_FALSE(drag(txt, fileDrag(folder()).get()));
    EXPECT_FALSE(txt->url().has_value());
    EXPECT_FALSE(drag(txt, textDrag().get()));

    EXPECT_TRUE(drag(dir, fileDrag(folder()).get()));
    EXPECT_TRUE(drag(txt, fileDrag(namesFile()).get()));
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
}

TEST_F(MainWindowTest, HighlightWhileAFileDragHovers)
{
    DragDestinationView* area = delegate.dirDragView();
    EXPECT_FALSE(drag(area, textDrag().get(), false));
    EXPECT_FALSE(area->highlighted());

    EXPECT_TRUE(drag(area, fileDrag(folder()).get(), false));
    EXPECT_TRUE(area->highlighted());
    const QImage image = area->grab().toImage();
    const QColor highlight = area->palette().color(QPalette::Highlight);
    const int y = image.height() / 2;
    EXPECT_EQ(image.pixelColor(0, y), highlight);
    EXPECT_EQ(image.pixelColor(1, y), highlight);
    EXPECT_NE(image.pixelColor(2, y), highlight);
    EXPECT_EQ(image.pixelColor(image.width() - 1, y), highlight);
    EXPECT_EQ(image.pixelColor(image.width() - 2, y), highlight);
    EXPECT_EQ(image.pixelColor(image.width() / 2, 1), highlight);
    EXPECT_NE(image.pixelColor(image.width() / 2, 2), highlight);

    QDragLeaveEvent leave;
    QApplication::sendEvent(area, &leave);
    EXPECT_FALSE(area->highlighted());
    EXPECT_NE(area->grab().toImage().pixelColor(0, y), highlight);
}

TEST_F(MainWindowTest, ADropAreaLooksTheSameOverItsTitleItsHintAndItsPathControl)
{
    DragDestinationView* area = delegate.dirDragView();
    // At rest: a dashed outline, dashes and gaps along the top edge.
    const QImage rest = area->grab().toImage();
    const QColor window = area->palette().color(QPalette::Window);
    int dashes = 0, gaps = 0;
    for (int x = 4; x < rest.width() - 4; ++x)
        (rest.pixelColor(x, 0) == window ? gaps : dashes) += 1;
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);

    // The title and the hint take no drops themselves, so a drag over them reaches the area.
    for (QLabel* label : area->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_FALSE(label->acceptDrops());
    }
    // Over the path control the area lights up as it does over its title, by the same rule.
    PathControl* control = delegate.dirPathControl();
    EXPECT_FALSE(drag(control, fileDrag(namesFile()).get(), false));
    EXPECT_FALSE(area->highlighted());
    EXPECT_TRUE(drag(control, fileDrag(folder()).get(), false));
    EXPECT_TRUE(area->highlighted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(control, &leave);
    EXPECT_FALSE(area->highlighted());
    EXPECT_FALSE(drag(area, fileDrag(namesFile()).get(), false));
    EXPECT_FALSE(area->highlighted());
}

TEST_F(MainWindowTest, ContinueRenamesAndKeepsTheOldPreview)
{
    chooseBoth();
    const QString before = previewShown();
    QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
    QTest::keyClick(window.get(), Qt::Key_Return);
    finishBatch();
    EXPECT_THAT(listNames(folder()), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_EQ(previewShown(), before);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(status(), u"Renamed all 2 entries."_s);
    EXPECT_TRUE(offered(window->statusLine()->undoButton()));
    EXPECT_FALSE(offered(window->statusLine()->detailsButton()));
    // A batch this quick never shows the progress sheet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(vexmor::associatedObject<QDialog>(window.get(), vexmor::kProgressSheetKey));
}

TEST_F(MainWindowTest, RefusedContinueBeepsOnceAndChangesNothing)
{
    QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
    window->continueButton()->click(); // no locations yet
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(status(), u"Choose a folder and a names file first."_s);

    ASSERT_TRUE(root.touch("three.txt", "a\nb\nc\n"));
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(root.path("three.txt")).get()));
    // The counts differ: the message is in the status line, the rows in the preview.
    EXPECT_EQ(status(), u"Directory has 2 files but file lists 3 names."_s);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => a\nIMG_10.jpg => b\n => c\n"_s);
    window->continueButton()->click();
    finishBatch();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_THAT(listNames(folder()), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
    EXPECT_EQ(status(),
        u"Nothing was renamed: the folder has 2 entries but the names file lists 3 names."_s);
}

TEST_F(MainWindowTest, ThePreviewMarksEachPairThatWouldBeSkipped)
{
    struct Case {
        const char* label;
        std::vector<QByteArray> entries;
        QByteArray names;
        std::vector<qsizetype> marked; // lines
        const char* reason; // in the tooltip of the first marked line
    };
    const Case cases[] = {
        { "taken by a hidden entry", { "a", "b", ".c" }, "x\n.c\n", { 1 }, "outside the batch" },
        { "taken by an earlier pair", { "a", "b" }, "x\nx\n", { 1 }, "earlier pair" },
        { "held by a later pair", { "a", "b", "c" }, "c\nx\ny\n", { 0 }, "renames later" },
        { "held by an entry that stays", { "a", "b" }, "a\na\n", { 1 }, "keeps its name" },
        { "empty", { "a", "b", "c" }, "x\n\nz\n", { 1 }, "empty" },
        { "a slash", { "a", "b" }, "x/y\nz\n", { 0 }, "slash" },
        { "CR LF line ends", { "a", "b", "c" }, "x\r\n\r\nz\r\n", { 1 }, "empty" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray dir = "case" + QByteArray::number(++n);
        ASSERT_TRUE(root.mkdir(dir));
        for (const QByteArray& e : c.entries)
            ASSERT_TRUE(root.touch(dir + '/' + e));
        ASSERT_TRUE(root.touch(dir + ".txt", c.names));
        choose(root.path(dir), root.path(dir + ".txt"));

        vuvavir::PreviewView* view = delegate.textView();
        EXPECT_EQ(previewShown(), enginePreview(root.path(dir), root.path(dir + ".txt")));
        // A screen reader reads those rows, and each marked one's reason.
        QAccessibleTableInterface* accessible
            = QAccessible::queryAccessibleInterface(view)->tableInterface();
        ASSERT_NE(accessible, nullptr);
        // The view tells a screen reader of new rows; without one (offscreen), the test does.
        QAccessibleTableModelChangeEvent reset(view, QAccessibleTableModelChangeEvent::ModelReset);
        accessible->modelChange(&reset);
        ASSERT_EQ(accessible->rowCount(), view->lineCount());
        std::vector<qsizetype> marked;
        for (qsizetype line = 0; line < view->lineCount(); ++line) {
            EXPECT_EQ(accessible->cellAt(int(line), 0)->text(QAccessible::Name) + u" => "_s
                    + accessible->cellAt(int(line), 1)->text(QAccessible::Name),
                view->line(line));
            EXPECT_EQ(accessible->cellAt(int(line), 1)->text(QAccessible::Description),
                view->markOf(line).value_or(QString()));
            if (view->markOf(line))
                marked.push_back(line);
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_THAT(view->toolTipOf(c.marked.front()).toStdString(), HasSubstr(c.reason));
        const size_t visible = std::count_if(c.entries.begin(), c.entries.end(),
            [](const QByteArray& e) { return !e.startsWith('.'); });
        EXPECT_EQ(status(),
            QString(u"%1 entries; %2 will be skipped (see Details)."_s)
                .arg(visible)
                .arg(c.marked.size()));
    }
}

// Why a pair will be skipped is reachable from the keyboard: under the caret, as the line's
// accessible description, and in the Details list before Continue.
TEST_F(MainWindowTest, TheReasonOfThePairUnderTheCaretIsShownWithoutAMouse)
{
    ASSERT_TRUE(root.touch("clash.txt", "first.jpg\nfirst.jpg\n"));
    choose(folder(), root.path("clash.txt"));
    vuvavir::PreviewView* view = delegate.textView();
    ASSERT_TRUE(view->markOf(1));
    QLabel* reason = window->caretReason();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(accessible, nullptr);

    view->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(view->caretLine(), 0);
    EXPECT_TRUE(reason->text().isEmpty());
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->caretLine(), 1);
    EXPECT_EQ(reason->text(),
        u"\u201CIMG_10.jpg\u201D will not be renamed: "_s + *view->markOf(1) + u'.');
    EXPECT_EQ(accessible->text(QAccessible::Description), reason->text());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_TRUE(reason->text().isEmpty());
    EXPECT_THAT(accessible->text(QAccessible::Description).toStdString(),
        ::testing::Not(HasSubstr("will not be renamed")));

    // Details lists the pairs that will be skipped before anything is renamed.
    QPlainTextEdit* list = openDetails();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toPlainText(), u"IMG_10.jpg => first.jpg: "_s + *view->markOf(1) + u'\n');
    list->window()->close();
    EXPECT_THAT(listNames(folder()), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
}

// A new name is edited in place: F2, typing or a double click opens the editor on the line,
// Return commits, Escape leaves; Ctrl+Z undoes an edit before it undoes a batch.
TEST_F(MainWindowTest, NewNamesAreEditedInThePreview)
{
    ASSERT_TRUE(root.touch("clash.txt", "first.jpg\nfirst.jpg\n"));
    choose(folder(), root.path("clash.txt"));
    vuvavir::PreviewView* view = delegate.textView();
    ASSERT_TRUE(view->markOf(1));
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Down);

    // F2 and Escape: nothing changes.
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->text(), u"first.jpg"_s);
    EXPECT_TRUE(view->editor()->hasFocus());
    QTest::keyClicks(view->editor(), u"other"_s);
    QTest::keyClick(view->editor(), Qt::Key_Escape);
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_TRUE(window->isVisible()); // Escape left the editor, it did not cancel the program
    EXPECT_EQ(view->line(1), u"IMG_10.jpg => first.jpg"_s);
    EXPECT_FALSE(window->saveNamesButton()->isEnabled());

    // Typing starts the name afresh; Return commits it, and does not continue.
    QTest::keyClick(view, Qt::Key_S);
    ASSERT_NE(view->editor(), nullptr);
    QTest::keyClicks(view->editor(), u"econd.jpg"_s);
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_FALSE(delegate.isRunning());
    EXPECT_EQ(view->line(1), u"IMG_10.jpg => second.jpg"_s);
    EXPECT_FALSE(view->markOf(1));
    EXPECT_EQ(status(), u"2 entries will be renamed."_s);
    EXPECT_TRUE(window->saveNamesButton()->isEnabled());
    EXPECT_THAT(window->windowTitle().toStdString(), HasSubstr("Not Saved"));
    // The edited line is marked until saved, the other is not.
    EXPECT_TRUE(view->isEdited(1));
    EXPECT_FALSE(view->isEdited(0));
    EXPECT_THAT(view->toolTipOf(1).toStdString(), HasSubstr("Edited, not saved"));
    EXPECT_TRUE(view->hasFocus());

    // A double click edits the line under the mouse.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->lineRect(0).center());
    ASSERT_NE(view->editor(), nullptr);
    view->editor()->setText(u"third.jpg"_s);
    QTest::keyClick(view->editor(), Qt::Key_Enter);
    EXPECT_EQ(view->line(0), u"IMG_9.jpg => third.jpg"_s);

    // Ctrl+Z takes the edits back, one at a time.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->line(0), u"IMG_9.jpg => first.jpg"_s);
    EXPECT_EQ(view->line(1), u"IMG_10.jpg => second.jpg"_s);

    // Pasting two lines on the first fills both.
    view->setCaretLine(0);
    QApplication::clipboard()->setText(u"north.jpg\nsouth.jpg\n"_s);
    QTest::keySequence(view, QKeySequence::Paste);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => north.jpg\nIMG_10.jpg => south.jpg\n"_s);

    // Continue carries out the names shown.
    window->continueButton()->click();
    finishBatch();
    EXPECT_THAT(listNames(folder()), ElementsAre("north.jpg", "south.jpg"));
    EXPECT_EQ(testsupport::readFile(root.path("clash.txt")), "first.jpg\nfirst.jpg\n");
}

TEST_F(MainWindowTest, ClosingWithUnsavedNamesAsksFirst)
{
    chooseBoth();
    ASSERT_TRUE(window->startFromEntriesButton()->isEnabled());
    window->startFromEntriesButton()->click();
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => IMG_9.jpg\nIMG_10.jpg => IMG_10.jpg\n"_s);
    ASSERT_TRUE(delegate.presenter()->hasUnsavedEdits());
    // Answers the question with `button` once it is up.
    const auto answer = [](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, qApp, [button] {
            (void)QTest::qWaitFor(
                [] { return QApplication::activeModalWidget() != nullptr; }, patience);
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(button)->click();
        });
    };
    answer(QMessageBox::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());

    // Choosing another names file asks too: kept, the names control shows the first file again.
    ASSERT_TRUE(root.touch("other.txt", "one.jpg\ntwo.jpg\n"));
    answer(QMessageBox::Cancel);
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(root.path("other.txt")).get()));
    EXPECT_TRUE(delegate.presenter()->hasUnsavedEdits());
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => IMG_9.jpg\nIMG_10.jpg => IMG_10.jpg\n"_s);
    EXPECT_EQ(
        delegate.txtPathControl()->url(), QUrl::fromLocalFile(QFile::decodeName(namesFile())));
    answer(QMessageBox::Discard);
    choose(folder(), root.path("other.txt"));
    EXPECT_FALSE(delegate.presenter()->hasUnsavedEdits());
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => one.jpg\nIMG_10.jpg => two.jpg\n"_s);
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, TheMarksReadInLightAndDarkPalettes)
{
    ASSERT_TRUE(root.touch("clash.txt", "first.jpg\nfirst.jpg\n"));
    choose(folder(), root.path("clash.txt"));
    vuvavir::PreviewView* view = delegate.textView();
    ASSERT_TRUE(view->markOf(1));
    QPalette dark = view->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    for (const QPalette& palette : { view->palette(), dark }) {
        SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
        view->setPalette(palette);
        const QImage image = view->viewport()->grab().toImage();
        const QRect marked = view->lineRect(1);
        const QRect plain = view->lineRect(0);
        const QColor base = palette.color(QPalette::Base);
        const QColor tint = image.pixelColor(image.width() - 3, marked.center().y());
        EXPECT_EQ(image.pixelColor(image.width() - 3, plain.center().y()), base);
        EXPECT_NE(tint, base);
        // The darkest (or, on dark, the lightest) ink of the marked line's new name reads on its
        // tint.
        double best = 1;
        for (int x = view->newColumnX(); x < image.width() - 3; ++x)
            for (int y = marked.top(); y <= marked.bottom(); ++y)
                best = std::max(best, contrast(image.pixelColor(x, y), tint));
        EXPECT_GE(best, 4.5);
    }
}

TEST_F(MainWindowTest, RefusalsTheMismatchDoesNotExplainAreNamed)
{
    ASSERT_TRUE(root.touch("latin1.txt", "caf\xe9\nb\n"));
    struct Case {
        const char* label;
        QByteArray folder;
        QByteArray names;
        const char* said;
    };
    const Case cases[] = {
        { "names not UTF-8", folder(), root.path("latin1.txt"),
            "The names file \u201Clatin1.txt\u201D is not UTF-8 text (line 1)." },
        { "names missing", folder(), root.path("missing.txt"),
            "Cannot read the names file \u201Cmissing.txt\u201D: No such file or directory." },
        { "folder missing", root.path("gone"), namesFile(),
            "Cannot open the folder \u201Cgone\u201D: No such file or directory." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        choose(c.folder, c.names);
        // The preview says why there is no plan, as the status line does.
        EXPECT_EQ(previewShown(), QString::fromUtf8(c.said));
        EXPECT_EQ(status(), QString::fromUtf8(c.said));
        EXPECT_THAT(window->statusLine()->label()->toolTip().toStdString(),
            HasSubstr(c.names.endsWith("names.txt") ? c.folder.constData() : c.names.constData()));

        QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
        window->continueButton()->click();
        finishBatch();
        EXPECT_EQ(beeps.count(), 1);
        QString lowered = QString::fromUtf8(c.said);
        lowered[0] = lowered[0].toLower();
        EXPECT_EQ(status(), u"Nothing was renamed: "_s + lowered);
    }
    EXPECT_THAT(listNames(folder()), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
}

TEST_F(MainWindowTest, APartialContinueSaysWhatHappenedAndListsTheSkippedPairs)
{
    ASSERT_TRUE(root.mkdir("abc"));
    for (const char* n : { "a", "b", "c" })
        ASSERT_TRUE(root.touch(QByteArray("abc/") + n));
    ASSERT_TRUE(root.touch("cxy.txt", "c\nx\ny\n"));
    choose(root.path("abc"), root.path("cxy.txt"));
    const QString before = previewShown();
    window->continueButton()->click();
    finishBatch();

    EXPECT_THAT(listNames(root.path("abc")), ElementsAre("a", "x", "y"));
    EXPECT_EQ(previewShown(), before);
    EXPECT_EQ(status(), u"Renamed 2 entries; 1 was skipped."_s);
    QPlainTextEdit* list = openDetails();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toPlainText(),
        u"a => c: the new name is held by an entry that this batch renames later (a chain or a swap)\n"_s);
    list->selectAll();
    list->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), list->toPlainText());
    list->window()->close();
}

TEST_F(MainWindowTest, ContinueRefusesWhenTheDiskNoLongerGivesThePairingShown)
{
    struct Case {
        const char* label;
        std::function<bool(const QByteArray& dir, const QByteArray& names)> change;
        const char* newPreview;
        std::vector<std::string> renamed;
    };
    const Case cases[] = {
        { "names file edited",
            [](const QByteArray&, const QByteArray& names) {
                return testsupport::writeFile(names, "north.jpg\nsouth.jpg\n");
            },
            "IMG_9.jpg => north.jpg\nIMG_10.jpg => south.jpg\n", { "north.jpg", "south.jpg" } },
        { "entry renamed",
            [](const QByteArray& dir, const QByteArray&) {
                return ::rename((dir + "/IMG_9.jpg").constData(), (dir + "/IMG_99.jpg").constData())
                    == 0;
            },
            "IMG_10.jpg => first.jpg\nIMG_99.jpg => second.jpg\n", { "first.jpg", "second.jpg" } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray dir = root.path("changed" + QByteArray::number(++n));
        const QByteArray names = dir + ".txt";
        ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
        for (const char* e : { "/IMG_10.jpg", "/IMG_9.jpg" })
            ASSERT_TRUE(testsupport::writeFile(dir + e, {}));
        ASSERT_TRUE(testsupport::writeFile(names, "first.jpg\nsecond.jpg\n"));
        choose(dir, names);
        ASSERT_TRUE(c.change(dir, names));
        QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
        window->continueButton()->click();
        finishBatch();
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(listNames(dir).size(), 2u);
        EXPECT_NE(listNames(dir), c.renamed);
        EXPECT_EQ(previewShown(), QString::fromUtf8(c.newPreview));
        EXPECT_THAT(status().toStdString(), HasSubstr("changed since the preview"));

        // Continuing again carries out the plan now shown.
        window->continueButton()->click();
        finishBatch();
        EXPECT_EQ(listNames(dir), c.renamed);
        EXPECT_EQ(beeps.count(), 1);
    }
}

TEST_F(MainWindowTest, UndoPutsTheNamesBack)
{
    chooseBoth();
    window->continueButton()->click();
    finishBatch();
    ASSERT_THAT(listNames(folder()), ElementsAre("first.jpg", "second.jpg"));
    ASSERT_TRUE(offered(window->statusLine()->undoButton()));

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(delegate.isRunning());
    finishBatch();
    EXPECT_THAT(listNames(folder()), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
    EXPECT_EQ(status(), u"Undid the last batch: 2 entries have their old names again."_s);
    EXPECT_FALSE(offered(window->statusLine()->undoButton()));
    // Nothing left to undo: Ctrl+Z does nothing.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(delegate.isRunning());
    // The preview is the folder's again, and continuing renames again.
    window->continueButton()->click();
    finishBatch();
    EXPECT_THAT(listNames(folder()), ElementsAre("first.jpg", "second.jpg"));
}

// Leaves the folder with a batch that stopped after its first move, as a crash would.
void interruptBatch(const QByteArray& folderPath, const QByteArray& namesPath)
{
    struct Interrupted { };
    vuvavir::BatchObserver observer;
    observer.afterMove = [](size_t) { throw Interrupted {}; };
    try {
        (void)vuvavir::applyBatch(folderPath, namesPath, {}, nullptr, observer);
    } catch (const Interrupted&) {
    }
}

TEST_F(MainWindowTest, AnInterruptedBatchIsOfferedForResumeAndUndo)
{
    struct Case {
        const char* label;
        QPushButton* (vuvavir::StatusLine::*button)() const;
        std::vector<std::string> after;
        const char* said;
    };
    const Case cases[] = {
        { "resume", &vuvavir::StatusLine::resumeButton, { "first.jpg", "second.jpg" },
            "Finished the last batch: 2 entries have their new names." },
        { "undo", &vuvavir::StatusLine::undoButton, { "IMG_10.jpg", "IMG_9.jpg" },
            // Only the entry the interrupted batch moved is counted as put back.
            "Undid the last batch: 1 entry has its old name again." },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray dir = root.path("cut" + QByteArray::number(++n));
        ASSERT_EQ(::mkdir(dir.constData(), 0755), 0);
        for (const char* e : { "/IMG_10.jpg", "/IMG_9.jpg" })
            ASSERT_TRUE(testsupport::writeFile(dir + e, {}));
        interruptBatch(dir, namesFile());
        ASSERT_EQ(vuvavir::lastBatchOf(dir), vuvavir::LastBatch::Interrupted);
        ASSERT_THAT(listNames(dir), ElementsAre("IMG_10.jpg", "first.jpg"));

        // The folder alone is enough to hear of it.
        delegate.txtPathControl()->setURL(std::nullopt);
        ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(dir).get()));
        EXPECT_THAT(status().toStdString(), HasSubstr("did not finish"));
        vuvavir::StatusLine* line = window->statusLine();
        EXPECT_TRUE(offered(line->resumeButton()));
        EXPECT_TRUE(offered(line->undoButton()));

        // The preview is the batch's own plan, from its journal, not a fresh pairing of the
        // half-renamed folder: the first move is made, the second is what Resume would do.
        ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
        EXPECT_NE(previewShown(), enginePreview(dir, namesFile()));
        EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
        vuvavir::PreviewView* view = delegate.textView();
        ASSERT_TRUE(view->markOf(0));
        EXPECT_THAT(view->markOf(0)->toStdString(), HasSubstr("has its new name already"));
        EXPECT_FALSE(view->markOf(1));
        EXPECT_EQ(status(),
            u"The last batch in this folder did not finish: 1 of 2 entries will be renamed by "
            "Resume. Resume it, or undo it to put the old names back."_s);
        // Those rows are the journal's moves: F2 opens no editor, and the status says why.
        view->setFocus();
        view->setCaretLine(1);
        QTest::keyClick(view, Qt::Key_F2);
        EXPECT_EQ(view->editor(), nullptr);
        EXPECT_THAT(status().toStdString(), HasSubstr("before editing names"));
        QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
        window->continueButton()->click();
        finishBatch();
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_THAT(status().toStdString(), HasSubstr("Nothing was renamed: the last batch"));

        // Return on the focused button presses it.
        QPushButton* button = (line->*c.button)();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        finishBatch();
        EXPECT_EQ(listNames(dir), c.after);
        EXPECT_EQ(status(), QString::fromUtf8(c.said));
        EXPECT_FALSE(offered(line->resumeButton()));
    }
}

TEST_F(MainWindowTest, ASlowBatchShowsTheProgressSheetAndDisablesTheControls)
{
    ASSERT_TRUE(root.mkdir("many"));
    QByteArray names;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(root.touch("many/file" + QByteArray::number(i)));
        names += "renamed" + QByteArray::number(i) + '\n';
    }
    ASSERT_TRUE(root.touch("many.txt", names));
    choose(root.path("many"), root.path("many.txt"));
    delegate.setAfterMoveForTesting(
        [](size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); });

    window->continueButton()->click();
    ASSERT_TRUE(delegate.isRunning());
    for (QWidget* w : std::initializer_list<QWidget*> { window->continueButton(),
             window->orderingChoice(), delegate.dirDragView(), delegate.txtDragView() }) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_FALSE(w->isEnabled());
    }
    // A second Continue meanwhile starts nothing.
    QTest::keyClick(window.get(), Qt::Key_Return);

    std::shared_ptr<QLabel> detail;
    const QRegularExpression progress(u"^Renaming \\d+ of 200\u2026$"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            detail = vexmor::associatedObject<QLabel>(window.get(), vexmor::kProgressDetailInfoKey);
            return detail && progress.match(detail->text()).hasMatch();
        },
        patience));
    detail.reset();
    // The sheet belongs to the main window and holds its input; neither Escape nor a close of
    // the sheet ends it while the batch runs.
    if (const auto sheet
        = vexmor::associatedObject<QDialog>(window.get(), vexmor::kProgressSheetKey)) {
        EXPECT_EQ(sheet->parentWidget(), window.get());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(QApplication::activeModalWidget(), sheet.get());
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(sheet->close());
        EXPECT_TRUE(sheet->isVisible());
    } else {
        ADD_FAILURE() << "no progress sheet while the batch runs";
    }

    finishBatch();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !vexmor::associatedObject<QDialog>(window.get(), vexmor::kProgressSheetKey); },
        patience));
    EXPECT_TRUE(window->continueButton()->isEnabled());
    EXPECT_TRUE(delegate.dirDragView()->isEnabled());
    EXPECT_EQ(status(), u"Renamed all 200 entries."_s);
    EXPECT_EQ(listNames(root.path("many")).size(), 200u);
}

// Return presses the button that has the keyboard focus; elsewhere (the preview, a drop area) it
// means Continue.
TEST_F(MainWindowTest, ReturnPressesTheFocusedButton)
{
    ASSERT_TRUE(root.mkdir("abc"));
    for (const char* n : { "a", "b", "c" })
        ASSERT_TRUE(root.touch(QByteArray("abc/") + n));
    ASSERT_TRUE(root.touch("cxy.txt", "c\nx\ny\n"));
    choose(root.path("abc"), root.path("cxy.txt"));
    const auto pressReturn = [](QWidget* w) {
        w->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        w->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(w->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    // "Choose…": its dialog opens, and nothing is renamed.
    QString dialogTitle;
    QTimer::singleShot(0, qApp, [&] {
        (void)QTest::qWaitFor(
            [] { return QApplication::activeModalWidget() != nullptr; }, patience);
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogTitle = modal->windowTitle();
            modal->close();
        }
    });
    pressReturn(delegate.dirPathControl());
    EXPECT_EQ(dialogTitle, u"Choose the Folder to Rename"_s);
    EXPECT_FALSE(delegate.isRunning());

    // On the preview Return still means Continue.
    pressReturn(delegate.textView());
    EXPECT_TRUE(delegate.isRunning());
    finishBatch();
    ASSERT_THAT(listNames(root.path("abc")), ElementsAre("a", "x", "y"));

    // Details…: the list of skipped pairs opens; no second batch starts.
    QPushButton* details = window->statusLine()->detailsButton();
    ASSERT_TRUE(offered(details));
    pressReturn(details);
    EXPECT_FALSE(delegate.isRunning());
    auto* dialog = window->findChild<QDialog*>(u"detailsDialog"_s);
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    delete dialog;

    // Undo: the old names come back, rather than a Continue that would beep.
    QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
    pressReturn(window->statusLine()->undoButton());
    finishBatch();
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_THAT(listNames(root.path("abc")), ElementsAre("a", "b", "c"));
    // Only the two entries that moved are counted, not the pair that was skipped.
    EXPECT_EQ(status(), u"Undid the last batch: 2 entries have their old names again."_s);

    // While a button other than Continue has the focus, Continue is not drawn as the default.
    window->cancelButton()->setFocus();
    EXPECT_FALSE(window->continueButton()->isDefault());
    delegate.textView()->setFocus();
    EXPECT_TRUE(window->continueButton()->isDefault());

    // Cancel (last: ending the program closes the window): nothing is renamed.
    QTimer::singleShot(0, window.get(), [&] { pressReturn(window->cancelButton()); });
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(delegate.isRunning());
    EXPECT_THAT(listNames(root.path("abc")), ElementsAre("a", "b", "c"));
}

// A batch disables the controls, the focused one among them: afterwards the focus is back where
// it was, or on the preview when that control is gone.
TEST_F(MainWindowTest, TheFocusComesBackAfterABatch)
{
    chooseBoth();
    // Continue pressed from the keyboard keeps the focus.
    window->continueButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->continueButton(), Qt::Key_Return);
    ASSERT_TRUE(delegate.isRunning());
    finishBatch();
    EXPECT_TRUE(window->continueButton()->hasFocus());

    // Undo is no longer offered once it has run: the focus goes to the preview.
    QPushButton* undo = window->statusLine()->undoButton();
    ASSERT_TRUE(offered(undo));
    undo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(undo, Qt::Key_Return);
    ASSERT_TRUE(delegate.isRunning());
    finishBatch();
    EXPECT_FALSE(offered(undo));
    EXPECT_TRUE(delegate.textView()->hasFocus());

    // A control that was not pressed: the ordering choice, with Continue clicked by the mouse.
    window->orderingChoice()->setFocus(Qt::TabFocusReason);
    window->continueButton()->click();
    ASSERT_TRUE(delegate.isRunning());
    finishBatch();
    EXPECT_TRUE(window->orderingChoice()->hasFocus());
    EXPECT_THAT(listNames(folder()), ElementsAre("first.jpg", "second.jpg"));
}

TEST_F(MainWindowTest, AltFAndAltNMoveTheFocusToTheirControls)
{
    window->orderingChoice()->setFocus();
    QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(delegate.dirPathControl()->hasFocus());
    QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(delegate.txtPathControl()->hasFocus());
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(delegate.textView()->hasFocus());
}

TEST_F(MainWindowTest, TheFocusIsDrawnFromTheStart)
{
    // The window opens with the focus on the folder control, drawn without a Tab first.
    EXPECT_TRUE(delegate.dirPathControl()->hasFocus());
    QWidget* choose = delegate.dirPathControl()->focusProxy();
    const QImage focused = choose->grab().toImage();
    window->orderingChoice()->setFocus();
    EXPECT_NE(choose->grab().toImage(), focused);

    chooseBoth();
    vuvavir::PreviewView* preview = delegate.textView();
    const QImage unfocused = preview->viewport()->grab().toImage();
    preview->setFocus();
    EXPECT_EQ(preview->caretLine(), 0);
    EXPECT_NE(preview->viewport()->grab().toImage(), unfocused);
}

TEST_F(MainWindowTest, HintsAndPlaceholdersReadAgainstTheirBackground)
{
    int checked = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->foregroundRole() != QPalette::PlaceholderText)
            continue;
        SCOPED_TRACE(label->text().toStdString());
        const QColor background = label->palette().color(QPalette::Window);
        EXPECT_GE(contrast(over(label->palette().color(QPalette::PlaceholderText), background),
                      background),
            4.5);
        ++checked;
    }
    EXPECT_EQ(checked, 4); // two hints, two path-control placeholders
    vuvavir::PreviewView* preview = delegate.textView();
    const QColor base = preview->palette().color(QPalette::Base);
    EXPECT_GE(contrast(over(preview->palette().color(QPalette::PlaceholderText), base), base), 4.5);
}

TEST_F(MainWindowTest, ALongNameIsElidedInTheMiddleWithTheFullPathInATooltip)
{
    const QByteArray name = "Holiday photographs from the long summer by the sea, sorted by day";
    ASSERT_TRUE(root.mkdir(name));
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(root.path(name)).get()));
    QLabel* shown = nullptr;
    for (QLabel* label : delegate.dirPathControl()->findChildren<QLabel*>())
        if (label->accessibleName() == QString::fromUtf8(name))
            shown = label;
    ASSERT_NE(shown, nullptr);
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    const QString text = shown->text();
    EXPECT_LT(text.size(), name.size());
    EXPECT_TRUE(text.startsWith(u"Holiday"_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"day"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u'\u2026')) << text.toStdString();
    const QString tip = shown->toolTip();
    EXPECT_EQ(QString(tip).remove(u'\n'), QFile::decodeName(root.path(name)));
    for (const QString& line : tip.split(u'\n'))
        EXPECT_LE(line.size(), 60);
}

TEST_F(MainWindowTest, TheWindowFitsTheScreen)
{
    // Also run on a screen of 1600 by 1000 pixels at a scale factor of 2 (see CMakeLists.txt).
    const QRect available = window->screen()->availableGeometry();
    SCOPED_TRACE(QString(u"%1x%2"_s).arg(available.width()).arg(available.height()).toStdString());
    EXPECT_LE(window->width(), available.width());
    EXPECT_LE(window->height(), available.height() - 40); // room for a title bar
    for (QWidget* w : std::initializer_list<QWidget*> { window->continueButton(),
             window->cancelButton(), window->statusLine(), delegate.textView() }) {
        SCOPED_TRACE(w->metaObject()->className());
        const QRect r(w->mapTo(window.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window->rect().contains(r));
        EXPECT_GT(r.height(), 10);
    }
}

TEST_F(MainWindowTest, BelowTheSizeItsLayoutNeedsTheWindowScrolls)
{
    chooseBoth();
    window->setMinimumSize(0, 0);
    window->resize(300, 200);
    QCoreApplication::processEvents();
    auto* scroller = window->findChild<QScrollArea*>(u"contentScroller"_s);
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    // No control is drawn over another.
    QWidget* content = scroller->widget();
    const std::vector<QWidget*> controls { delegate.dirDragView(), delegate.txtDragView(),
        window->orderingChoice(), delegate.textView(), window->statusLine(), window->cancelButton(),
        window->continueButton() };
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(j));
            const QRect a(controls[i]->mapTo(content, QPoint(0, 0)), controls[i]->size());
            const QRect b(controls[j]->mapTo(content, QPoint(0, 0)), controls[j]->size());
            EXPECT_FALSE(a.intersects(b));
        }
    // The focus brings its control into sight.
    window->continueButton()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRect shown(window->continueButton()->mapTo(scroller->viewport(), QPoint(0, 0)),
        window->continueButton()->size());
    EXPECT_TRUE(scroller->viewport()->rect().intersects(shown));
}

TEST_F(MainWindowTest, TheOrderingChoiceRefreshesThePreview)
{
    chooseBoth();
    window->orderingChoice()->setCurrentIndex(1);
    EXPECT_EQ(delegate.literalSearchOption(), 1);
    EXPECT_EQ(previewShown(), u"IMG_10.jpg => first.jpg\nIMG_9.jpg => second.jpg\n"_s);
    window->orderingChoice()->setCurrentIndex(0);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
    // The Part's two orders come first, then the others; Reverse turns any of them round.
    EXPECT_EQ(window->orderingChoice()->count(), 5);
    window->reverseChoice()->setChecked(true);
    EXPECT_EQ(previewShown(), u"IMG_10.jpg => first.jpg\nIMG_9.jpg => second.jpg\n"_s);
    window->reverseChoice()->setChecked(false);
}

TEST_F(MainWindowTest, TheOptionsAreTakenAndRemembered)
{
    ASSERT_TRUE(root.touch("photos/notes.txt"));
    chooseBoth(); // three entries, two names
    EXPECT_THAT(status().toStdString(), HasSubstr("Directory has 3 files"));
    window->onlyMatchingField()->setFocus();
    QTest::keyClicks(window->onlyMatchingField(), u"*.jpg"_s);
    // Return ends the patterns: it shows their preview and does not continue.
    QTest::keyClick(window->onlyMatchingField(), Qt::Key_Return);
    EXPECT_FALSE(delegate.isRunning());
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
    window->keepExtensionChoice()->setChecked(true);
    ASSERT_TRUE(root.touch("bare.txt", "first\nsecond\n"));
    choose(folder(), root.path("bare.txt"));
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
    window->reorderChoice()->setChecked(true);
    window->orderingChoice()->setCurrentIndex(4);
    window->reverseChoice()->setChecked(true);

    // Another window starts with the same choices.
    vuvavir::AppDelegate other;
    vuvavir::MainWindow again(&other);
    EXPECT_EQ(again.onlyMatchingField()->text(), u"*.jpg"_s);
    EXPECT_TRUE(again.keepExtensionChoice()->isChecked());
    EXPECT_TRUE(again.reorderChoice()->isChecked());
    EXPECT_EQ(again.orderingChoice()->currentIndex(), 4);
    EXPECT_TRUE(again.reverseChoice()->isChecked());
    EXPECT_EQ(other.presenter()->options().only, std::vector<QByteArray> { "*.jpg" });
    EXPECT_TRUE(other.presenter()->options().keepExtension);
    EXPECT_TRUE(other.presenter()->options().reorder);
    EXPECT_EQ(other.presenter()->options().order, vuvavir::Order::Size);
    EXPECT_TRUE(other.presenter()->options().reverse);
}

TEST_F(MainWindowTest, CancelEndsTheProgram)
{
    QTimer::singleShot(0, window.get(), [this] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    // A safety net: the loop ends with 99 if cancel does not end it.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainWindowTest, ADropAreaWithoutAPathControlStillAcceptsTheDrop)
{
    DragDestinationView loose;
    EXPECT_TRUE(drag(&loose, fileDrag(folder()).get()));
    auto noUrls = std::make_unique<QMimeData>();
    noUrls->setData(u"text/uri-list"_s, QByteArray());
    EXPECT_FALSE(drag(&loose, noUrls.get()));
}

} // namespace
