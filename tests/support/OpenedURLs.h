// Records the locations that the desktop is asked to open, as the URL handler of a scheme:
//
//     testsupport::OpenedURLs opened;
//     QDesktopServices::setUrlHandler(u"https"_s, &opened, "handle");
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

class OpenedURLs : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl& url) { urls.append(url); }
};

} // namespace testsupport
