// Modal alert panels: a plain alert, one titled with the application's name, a one-line text
// prompt, alerts the user can silence for this version or for good, and the fatal-error alert,
// which offers to mail a problem report and then ends the process.
//
//     if (alert(u"Delete?"_s, u"The folder goes to the bin."_s, u"Delete"_s, u"Cancel"_s,
//               std::nullopt) == kAlertDefaultButton)
//         ...
//     alert_dontwarnagain_ever(u"welcome"_s, u"Welcome"_s, u"Drop a folder here."_s, u"OK"_s,
//                              u"Don't show again"_s);
//
// Panels are QMessageBox dialogs. The title is the panel's main text and the message its
// informative text; both are shown literally (no rich text, and "%@" stays "%@"), and so are the
// button titles (an "&" is no shortcut mark). An absent default button title gives Qt's standard
// OK button; an absent alternate or other title leaves that button out. Escape presses the
// alternate button, or the only button; without either it does nothing.
//
// alert, alert_apptitled and input run on the main thread of a QApplication and block in the
// panel's modal loop until it is answered; called from another thread, or without a
// QApplication, they throw std::logic_error. The silenceable and the fatal alerts may be called
// from any thread and move to the main thread themselves.
#pragma once

#include "Dunmarl/GuiExport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DUNMARL_GUI_EXPORT vexmor {

// The codes of the buttons, as the panels return them.
inline constexpr int kAlertDefaultButton = 1;
inline constexpr int kAlertAlternateButton = 0;
inline constexpr int kAlertOtherButton = -1;
// The names of 0.1, kept for one release. NOLINTBEGIN(readability-identifier-naming)
[[deprecated("use kAlertDefaultButton")]] inline constexpr int alertDefaultButton
    = kAlertDefaultButton;
[[deprecated("use kAlertAlternateButton")]] inline constexpr int alertAlternateButton
    = kAlertAlternateButton;
[[deprecated("use kAlertOtherButton")]] inline constexpr int alertOtherButton = kAlertOtherButton;
// NOLINTEND(readability-identifier-naming)

// Brings the application to the front and shows the panel; the code of the button pressed (0 if
// the panel closes without one, as when the application quits under it).
int alert(const QString& title, const QString& message,
    const std::optional<QString>& defaultButton = std::nullopt,
    const std::optional<QString>& alternateButton = std::nullopt,
    const std::optional<QString>& otherButton = std::nullopt);

// alert() with the application's name (CFBundleName) as the title.
int alert_apptitled(const QString& message,
    const std::optional<QString>& defaultButton = std::nullopt,
    const std::optional<QString>& alternateButton = std::nullopt,
    const std::optional<QString>& otherButton = std::nullopt);

// A panel with the prompt, an empty editable text field (310 by 24) and the buttons of the list
// in the order default, alternate, other (missing ones are left out; an empty list gives one OK
// button; titles past the third are ignored). The application is not brought to the front.
// Whichever button is pressed, `text` receives the field's text, any pending input-method
// composition included; the code of the button is returned.
int input(const QString& prompt, const QStringList& buttons, QString& text);

// Shows the alert, with the default and the alternate button, unless the preference
// "_<identifier>_<CFBundleShortVersionString>_asked" holds a non-zero integer; any button but the
// default one stores 1 there, so that the alert stays silent for this version text. On the main
// thread the alert runs before the call returns; from another thread it is queued on the main
// thread (in call order) and the call returns at once. The caller learns nothing of the answer.
void alert_dontwarnagain_version(const QString& identifier, const QString& title,
    const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton);
// The same with the preference "_<identifier>_asked", which silences it for good.
void alert_dontwarnagain_ever(const QString& identifier, const QString& title,
    const QString& message, const std::optional<QString>& defaultButton,
    const std::optional<QString>& alternateButton);

// Shows "Fatal Error" with the message and the details (details longer than 400 UTF-16 code units
// are cut there and end with " …\n(Remaining message omitted)"), and the buttons "Send to
// support" and "Quit". "Send to support" opens a problem-report mail to supportEmailAddress()
// (SupportLinks.h) with the full details, the machine, the system and the number of crash
// reports. Either way the process then ends with exit status 1, at once: pending preferences are
// written, the standard streams flushed, and no exit handlers or destructors run, since other
// threads may still be busy. From another thread the panel runs on the main thread while the
// caller waits for the end; without a QApplication there is no panel and the process ends.
[[noreturn]] void alertfeedbackfatal(const QString& message, const QString& details);

} // namespace vexmor
