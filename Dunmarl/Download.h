// Reading a whole resource by its location, and network requests (Dunmarl::Network).
//
//     std::optional<QByteArray> page = download(u"https://www.example.com/"_s);
//     std::optional<QByteArray> local = download(QUrl::fromLocalFile(u"/etc/hostname"_s));
//
// Each also takes an absent text or location: absent out.
#pragma once

#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/NetworkExport.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace DUNMARL_NETWORK_EXPORT vexmor {

// The whole resource at the URL that the text names, read while the caller waits: file and qrc
// locations from the disk or the Qt resources, http and https through Qt Network (redirects that
// do not downgrade to http are followed; 60 seconds without data end the transfer). Absent when
// the text is no URL, the scheme is another one, or the resource cannot be read, which includes an
// HTTP status outside 200 to 299. It works on any thread, the main thread included, with or without
// a running event loop, and runs none on the calling thread.
[[nodiscard]] std::optional<QByteArray> download(QStringView text);
// The same for a location; absent when it cannot be read or the scheme is another one.
[[nodiscard]] std::optional<QByteArray> download(const QUrl& url);
// A network request for the location with Qt's default settings.
[[nodiscard]] QNetworkRequest request(const QUrl& url);

// A QString converts both to QStringView and to QUrl: the text form is the one meant.
[[nodiscard]] inline std::optional<QByteArray> download(const QString& text)
{
    return download(QStringView(text));
}

VEXMOR_PROPAGATE_ABSENT(download, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(download, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(request, URLReceiver)

} // namespace vexmor
