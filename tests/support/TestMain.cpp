// Test entry point: a QApplication exists for the whole run (on the offscreen platform under
// CTest), so that tests of widgets and of code that needs an event loop work in every test program.
// The state folder ($XDG_STATE_HOME) is a temporary one, so that no test touches the user's.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests happens outside CTest's environment too: never wait for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Batches keep journals in the user's state folder: tests keep theirs in one of their own.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
