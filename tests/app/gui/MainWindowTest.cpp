#include "gui/AppDelegate.h"
#include "gui/DragDestinationView.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"

#include "support/TestSupport.h"

#include "Dunmarl/Dunmarl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include "gui/PreviewView.h"
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::listNames;
using ::testing::ElementsAre;
using vuvavir::DragDestinationView;
using vuvavir::PathControl;

namespace {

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
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!drop)
        return enter.isAccepted();
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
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
        // the test's own.
        ::setenv("HOME", root.path().constData(), 1);
        ::unsetenv("XDG_DATA_HOME");
        window = std::make_unique<vuvavir::MainWindow>(&delegate);
        delegate.applicationDidFinishLaunching();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QString previewShown() const { return delegate.textView()->toPlainText(); }
    QByteArray folder() const { return root.path("photos"); }
    QByteArray namesFile() const { return root.path("names.txt"); }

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
}

TEST_F(MainWindowTest, DropsOnTheAreasFillThePathControlsAndRefreshThePreview)
{
    QSignalSpy refreshed(delegate.textView(), &vuvavir::PreviewView::textChanged);
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    EXPECT_EQ(delegate.dirPathControl()->url(), QUrl::fromLocalFile(QFile::decodeName(folder())));
    // Only one location: the preview stays as it was.
    EXPECT_EQ(refreshed.count(), 0);

    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);

    // The area checks nothing: a folder on the names-file area is taken, and the preview then
    // finds no readable names file.
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(folder()).get()));
    EXPECT_EQ(previewShown(), u"Directory has 2 files but file lists 0 names."_s);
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

TEST_F(MainWindowTest, ContinueRenamesAndKeepsTheOldPreview)
{
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
    const QString before = previewShown();
    QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_THAT(listNames(folder()), ElementsAre("first.jpg", "second.jpg"));
    EXPECT_EQ(previewShown(), before);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MainWindowTest, RefusedContinueBeepsOnceAndChangesNothing)
{
    QSignalSpy beeps(&delegate, &vuvavir::AppDelegate::beeped);
    window->continueButton()->click(); // no locations yet
    EXPECT_EQ(beeps.count(), 1);

    ASSERT_TRUE(root.touch("three.txt", "a\nb\nc\n"));
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(root.path("three.txt")).get()));
    EXPECT_EQ(previewShown(), u"Directory has 2 files but file lists 3 names."_s);
    window->continueButton()->click();
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_THAT(listNames(folder()), ElementsAre("IMG_10.jpg", "IMG_9.jpg"));
}

TEST_F(MainWindowTest, TheOrderingChoiceRefreshesThePreview)
{
    ASSERT_TRUE(drag(delegate.dirDragView(), fileDrag(folder()).get()));
    ASSERT_TRUE(drag(delegate.txtDragView(), fileDrag(namesFile()).get()));
    window->orderingChoice()->setCurrentIndex(1);
    EXPECT_EQ(delegate.literalSearchOption(), 1);
    EXPECT_EQ(previewShown(), u"IMG_10.jpg => first.jpg\nIMG_9.jpg => second.jpg\n"_s);
    window->orderingChoice()->setCurrentIndex(0);
    EXPECT_EQ(previewShown(), u"IMG_9.jpg => first.jpg\nIMG_10.jpg => second.jpg\n"_s);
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
