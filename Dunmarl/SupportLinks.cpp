/*
 * Builds the URL behind a chosen support link and hands it to the desktop. Dunmarl::openURL asks
 * linkFor, which takes mail links from supportRequest and betaRequest, both ending in mailLink,
 * and page links from the bundle's information through webLink. A link that cannot be made travels
 * back as an absent optional, and then nothing is opened. The helpers in detail read the
 * process-wide vx, processInfo and workspace, and have a fallback for when these are null.
 */
#include "SupportLinks.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Dunmarl.h"
#include "Dunmarl/Foundation+Vexmor/FileSystem.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/makeString.h"

#include <QGuiApplication>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

#ifndef DUNMARL_SUPPORT_EMAIL
#define DUNMARL_SUPPORT_EMAIL "support@example.com"
#endif
#ifndef DUNMARL_WEBSITE_BASE
#define DUNMARL_WEBSITE_BASE "https://www.example.com/"
#endif

namespace vexmor {

namespace {

// Whether the Alt key is held right now, as the window system reports it.
bool altKeyHeld()
{
    // Keyboard state belongs to a GUI application. With a plain core application, or none at all,
    // the cast gives null and the key counts as not held.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    // Queries the state at this moment, where keyboardModifiers() would give the one known from
    // the last event processed.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

std::optional<QUrl> webLink(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return URL(escaped(*text));
}

std::optional<QUrl> supportRequest(const Dunmarl& services)
{
    QString attachment;
    // A preferences file that gives no contents leaves the attachment empty, so the mail is still
    // made.
    if (altKeyHeld())
        attachment
            = QString::fromLatin1(contents(services.prefsURL()).value_or(QByteArray()).toBase64());
    const QString recipient
        = mainBundleInfoString(u"FeedbackEmail"_s).value_or(supportEmailAddress());
    const QString subject = makeString(u"%@ v%@ (%i) Support Request%@", services.appName(),
        services.appVersionString(), services.appVersion(), u""_s);
    // The problems text brings its own leading space, so it can follow the system directly and
    // leave no gap when empty. The attachment comes last, on a line of its own.
    const QString body
        = makeString(u"Insert Support Request Here\n\n\n\nP.S: Hardware: %@ Software: %@%@\n%@",
            machineType(), detail::operatingSystemVersion(), detail::problemsText(), attachment);
    return detail::mailLink(recipient, subject, body);
}

std::optional<QUrl> betaRequest(const Dunmarl& services)
{
    const QString recipient
        = mainBundleInfoString(u"FeedbackEmail"_s).value_or(supportEmailAddress());
    const auto name = services.appName();
    return detail::mailLink(recipient, makeString(u"%@ Beta Versions", name),
        makeString(u"Hello\nI would like to test upcoming beta versions of "
                   u"%@.\nBye\n",
            name));
}

std::optional<QString> vendorPage(const Dunmarl& services)
{
    if (auto page = mainBundleInfoString(u"VendorProductPage"_s))
        return page;
    const auto name = services.appName();
    // Without a name there is nothing to derive the address from, so the link is absent.
    if (!name)
        return std::nullopt;
    // Lower case comes first so that "-Demo" is found as "-demo" below. value(0) gives an empty
    // string when the name holds no words, where indexing would be out of range.
    const QString first = words(name->toLower()).value(0);
    return makeString(u"%@%@/", websiteBaseAddress(), replaced(first, u"-demo", u""));
}

std::optional<QUrl> linkFor(const Dunmarl& services, SupportLink choice)
{
    switch (choice) {
    case SupportLink::supportRequestMail:
        return supportRequest(services);
    case SupportLink::betaRequestMail:
        return betaRequest(services);
    case SupportLink::vendorProductPage:
        return webLink(vendorPage(services));
    case SupportLink::storeProductPage:
        return webLink(mainBundleInfoString(u"StoreProductPage"_s));
    case SupportLink::storeProductPageInStoreApp:
        return webLink(
            replaced(mainBundleInfoString(u"StoreProductPage"_s), u"https", u"macappstore"));
    case SupportLink::macupdateProductPage:
        return webLink(mainBundleInfoString(u"MacupdateProductPage"_s));
    }
    // Reached by values outside the enumerators, which a cast to SupportLink can produce.
    return std::nullopt;
}

} // namespace

QString supportEmailAddress()
{
    return QStringLiteral(DUNMARL_SUPPORT_EMAIL);
}

QString websiteBaseAddress()
{
    return QStringLiteral(DUNMARL_WEBSITE_BASE);
}

QString machineType()
{
    return detail::machineTypeFrom({ QByteArrayLiteral("/sys/class/dmi/id/product_name"),
        QByteArrayLiteral("/proc/device-tree/model") });
}

void Dunmarl::openURL(SupportLink choice) const
{
    if (const auto url = linkFor(*this, choice))
        detail::openThroughWorkspace(*url);
}

namespace detail {

// Only a failed open moves on to the next file. The first file that opens decides the result, even
// when it yields an empty name.
QString machineTypeFrom(const QList<QByteArray>& files)
{
    for (const QByteArray& file : files) {
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // One byte more than a name may have, and one for its line break.
        char buffer[257];
        qsizetype size = 0;
        // A read may return less than was asked for, so reading goes on until the end, an error or
        // a full buffer. After an error the bytes read so far are kept.
        for (;;) {
            const ssize_t n = ::read(fd, buffer + size, sizeof buffer - size_t(size));
            if (n <= 0)
                break;
            size += n;
            if (size == qsizetype(sizeof buffer))
                break;
        }
        ::close(fd);
        QByteArray name(buffer, size);
        // Device tree strings end with a NUL byte, which must not become part of the name.
        if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
            name.truncate(nul);
        if (name.endsWith('\n'))
            name.chop(1);
        // The line break is gone by now: 255 bytes and a break pass, while 256 bytes and a break
        // fill the buffer, leave 256 here and are rejected, not cut short.
        if (name.size() > 255)
            return QString();
        return QString::fromUtf8(name).trimmed();
    }
    return QString();
}

std::optional<QUrl> mailLink(QStringView recipient, QStringView subject, QStringView body)
{
    // Encoding also turns the "@" of the address into "%40", so it is put back: "a@b" becomes
    // "a%40b" and then "a@b" again.
    const QString address = replaced(encoded(recipient), u"%40", u"@");
    return URL(
        u"mailto:"_s + address + u"?subject="_s + encoded(subject) + u"&body="_s + encoded(body));
}

QString problemsText()
{
    // The count is widened to 64 bits because %li reads that many. Three reports give " Problems:
    // 3".
    const quint64 reports = vx ? quint64(vx->appCrashLogs().value_or(QStringList()).size()) : 0;
    return reports ? makeString(u" Problems: %li", reports) : QString();
}

QString operatingSystemVersion()
{
    return processInfo ? processInfo->operatingSystemVersionString()
                       : ProcessInfo().operatingSystemVersionString();
}

void openThroughWorkspace(const QUrl& url)
{
    if (workspace)
        workspace->openURL(url);
    else
        Workspace().openURL(url);
}

} // namespace detail

} // namespace vexmor
