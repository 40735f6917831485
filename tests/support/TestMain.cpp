// Test entry point. A test program of the display-free code has a QCoreApplication for the whole
// run; one of widgets a QApplication, on the offscreen platform unless QT_QPA_PLATFORM names
// another, so that no test needs a display. Either way the event loop works in every test program.
// The state folder ($XDG_STATE_HOME) is a temporary one, so that no test touches the user's, and a
// fresh one for each test, so that a test whose folder gets the inode number of an earlier test's
// does not meet that test's journals when the tests run in one process.
#ifdef VUVAVIR_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FreshStateFolder : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStateFolder(const QString& base)
        : base_(base)
    {
    }
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QString path = base_ + u"/test-"_s + QString::number(++count_);
        qputenv("XDG_STATE_HOME", QFile::encodeName(path));
    }

private:
    QString base_;
    int count_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VUVAVIR_TEST_GUI
    // Listing the tests happens outside CTest's environment too: never wait for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Batches keep journals in the user's state folder: tests keep theirs in one of their own.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateFolder(state.path()));
#ifdef VUVAVIR_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
