// A window-modal progress sheet that any window can show while a long operation runs: a bold
// title, a changeable detail line, a busy progress bar and a request to wait.
//
//     beginProgress(window, u"Renaming files"_s);
//     dispatch_async_back([window] {
//         for (...) setProgressMessage(window, name);   // safe from any thread
//         endProgress(window);
//     });
//
// The three functions may be called from any thread and return at once: each queues its work on
// the main thread (dispatch_async_main), where it runs on a later turn of the event loop, never
// inside the call, in the order called from any one thread. The queued work holds the message and
// a guarded pointer to the window; a window destroyed in the meantime is left alone.
//
// While a sheet is up the window carries three associated values (Object.h), which own them:
// the detail label under kProgressDetailInfoKey, the sheet (a QDialog) under kProgressSheetKey and
// the progress bar under kProgressIndicatorKey. There is one sheet per window at a time: pair each
// beginProgress with one endProgress; a second beginProgress replaces (and deletes) the first.
#pragma once

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/GuiExport.h"

#include <QString>
#include <QWidget>

namespace DUNMARL_GUI_EXPORT vexmor {

inline constexpr AssociatedValueKey kProgressDetailInfoKey { u"VXProgressDetailInfo" };
inline constexpr AssociatedValueKey kProgressSheetKey { u"VXProgressSheet" };
inline constexpr AssociatedValueKey kProgressIndicatorKey { u"VXProgressIndicator" };

// The text of the sheet's last line, ending with the one character U+2026.
inline constexpr QStringView kProgressNotice = u"Please wait until the operation finishes\u2026";

// The names of 0.1, kept for one release: the same keys (a key is known by its address).
// NOLINTBEGIN(readability-identifier-naming)
[[deprecated(
    "use kProgressDetailInfoKey")]] inline constexpr const AssociatedValueKey& progressDetailInfoKey
    = kProgressDetailInfoKey;
[[deprecated("use kProgressSheetKey")]] inline constexpr const AssociatedValueKey& progressSheetKey
    = kProgressSheetKey;
[[deprecated(
    "use kProgressIndicatorKey")]] inline constexpr const AssociatedValueKey& progressIndicatorKey
    = kProgressIndicatorKey;
[[deprecated("use kProgressNotice")]] inline constexpr QStringView progressNotice = kProgressNotice;
// NOLINTEND(readability-identifier-naming)

// Shows a sheet of 400 by 120 points over the window, titled with `message` in the bold system
// font of 13 points, with an empty detail line, an animated busy bar and kProgressNotice. The sheet
// is a window-modal dialog whose parent is `window` (a Qt::Sheet where the platform has sheets),
// centred over the window and kept so when the window moves or changes size. It blocks input to
// the window until endProgress; it has no close, minimise or maximise button and ignores Escape
// and the window manager's close.
void beginProgress(QWidget* window, const QString& message);
// Sets the detail line of the window's sheet; without a sheet it does nothing.
void setProgressMessage(QWidget* window, const QString& message);
// Brings the window to the front and takes its sheet away, deleting it; without a sheet only the
// window is brought to the front.
void endProgress(QWidget* window);

} // namespace vexmor
