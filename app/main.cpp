// The program: with arguments it runs the command-line front, without them the window.
#include "core/CommandLine.h"
#include "core/Translations.h"
#include "gui/AppDelegate.h"
#include "gui/Display.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"

#include "Version.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QApplication>
#include <QIcon>

#include <optional>

int main(int argc, char** argv)
{
    vuvavir::WindowRequest request;
    if (const auto status = vuvavir::runCommandLine(argc, argv, stdout, stderr, &request))
        return *status;

    if (!vuvavir::hasDisplay())
        return vuvavir::refuseWithoutDisplay();
    std::optional<vuvavir::PlatformStartGuard> guard(std::in_place);
    QApplication app(argc, argv);
    guard.reset();
    const vuvavir::Translations translations;
    QApplication::setApplicationName(QStringLiteral("vuvavir"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vuvavir"));
    QApplication::setApplicationVersion(QStringLiteral(VUVAVIR_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VUVAVIR_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral(VUVAVIR_APP_ID), QIcon(QStringLiteral(":/icons/vuvavir.svg"))));

    vuvavir::AppDelegate delegate;
    vuvavir::MainWindow window(&delegate);
    delegate.applicationDidFinishLaunching();
    window.show();
    // Locations given on the command line arrive as a choice would.
    if (request.folder)
        delegate.dirPathControl()->setURL(vexmor::fileURLFromNativePath(*request.folder));
    if (request.names)
        delegate.txtPathControl()->setURL(vexmor::fileURLFromNativePath(*request.names));
    if (request.folder || request.names)
        delegate.choose();
    // Closing the window ends the program: a Linux desktop offers no place from which a program
    // without windows could be reached again.
    return app.exec();
}
