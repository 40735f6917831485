// Whether the window can be shown at all, decided before the application object exists: Qt ends
// a program whose platform plugin cannot start with an abort (status 134) and a hint to reinstall
// it, which says nothing to someone on a plain ssh session.
//
//     if (!vuvavir::hasDisplay())
//         return vuvavir::refuseWithoutDisplay();
//     vuvavir::PlatformStartGuard guard; // a plugin that fails to start says the same
//     QApplication app(argc, argv);
#pragma once

#include <QList>
#include <QtGlobal>

namespace vuvavir {

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY) or a platform of its own
// (QT_QPA_PLATFORM, such as offscreen, xcb or wayland, which then decides).
[[nodiscard]] bool hasDisplay();

// Prints the one line that says the window needs a display and which commands work without
// one, and gives the exit status for it (1).
int refuseWithoutDisplay();

// While it lives, what Qt says while it starts its platform is held back: if the platform fails
// to start, only the line of refuseWithoutDisplay() is printed and the program ends with status 1;
// otherwise what was held back is passed on when the guard ends.
class PlatformStartGuard {
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace vuvavir
