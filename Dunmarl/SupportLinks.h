// Links about the running application: support and beta-request mails, and its product pages.
//
//     vx->openURL(SupportLink::supportRequestMail);   // a new mail in the user's mail program
//     vx->openURL(SupportLink::vendorProductPage);    // the product page in the browser
//
// The links come from the information dictionary (see Bundle.h: "FeedbackEmail",
// "VendorProductPage", "StoreProductPage", "MacupdateProductPage") and from two build settings,
// the CMake cache variables DUNMARL_SUPPORT_EMAIL and DUNMARL_WEBSITE_BASE. Every link is handed
// to the shared `workspace`, which opens it with the desktop's default handler; the outcome is not
// examined, and a link that cannot be made or opened is dropped without a word.
//
// In a mail link the subject and the body are each percent-encoded as one value, so that no text
// inside them (a file name in an error message, say) can end them early or add a header such as
// "cc" or "attach" to the mail.
#pragma once

#include "Dunmarl/GuiExport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace DUNMARL_GUI_EXPORT vexmor {

class Dunmarl;

// The links of Dunmarl::openURL. Any other value (0, 7 to 255) opens nothing.
enum class SupportLink : std::uint8_t {
    // A support request to "FeedbackEmail", or else to supportEmailAddress(), with the name,
    // version and build in the subject and the machine, the system and the number of crash
    // reports in the body. With the Alt key held at the moment of the call the body also
    // carries the preferences file in Base64.
    supportRequestMail = 1,
    // A request to test beta versions, to "FeedbackEmail", or else to supportEmailAddress().
    betaRequestMail = 2,
    // "VendorProductPage", or else websiteBaseAddress() followed by the first word of the
    // application name in lower case without "-demo" and a slash ("Vuvavir-Demo Pro" gives
    // ".../vuvavir/").
    vendorProductPage = 3,
    // "StoreProductPage" in the browser.
    storeProductPage = 4,
    // "StoreProductPage" with every "https" replaced by "macappstore", for the store program.
    storeProductPageInStoreApp = 5,
    // "MacupdateProductPage".
    macupdateProductPage = 6,
};

// The build settings: the recipient of support requests and problem reports, and the base
// address of the maker's web site (ending in a slash).
[[nodiscard]] QString supportEmailAddress();
[[nodiscard]] QString websiteBaseAddress();

// The computer's model as the firmware names it (/sys/class/dmi/id/product_name, or
// /proc/device-tree/model where there is no DMI): at most 255 bytes read as UTF-8, without the
// trailing line break. Empty when neither can be read or the name is longer. Any thread.
[[nodiscard]] QString machineType();

namespace DUNMARL_GUI_NO_EXPORT detail {

// machineType() from the first of the files that can be read.
[[nodiscard]] QString machineTypeFrom(const QList<QByteArray>& files);

// "mailto:" with the recipient, and the subject and the body each percent-encoded as one value;
// absent when the result is no URL.
[[nodiscard]] std::optional<QUrl> mailLink(
    QStringView recipient, QStringView subject, QStringView body);

// " Problems: N" with the number of the application's crash reports (Dunmarl::appCrashLogs),
// empty when there are none or no services object.
[[nodiscard]] QString problemsText();

// The text the process information gives for the operating system.
[[nodiscard]] QString operatingSystemVersion();

// Hands the location to the shared workspace (a workspace of its own before the services
// object exists).
void openThroughWorkspace(const QUrl& url);

} // namespace detail

} // namespace vexmor
