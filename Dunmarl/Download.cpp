#include "Download.h"

#include "Dunmarl/Foundation+Vexmor/FileSystem.h"
#include "Dunmarl/Foundation+Vexmor/String.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <memory>

namespace vexmor {

namespace {

// Fetches an http or https resource on a thread of its own, so that the caller's thread runs no
// event loop of its own (nothing else of the caller's runs in the meantime) and the fetch works
// whether or not the caller's event loop is running.
std::optional<QByteArray> fetch(const QUrl& url)
{
    std::optional<QByteArray> result;
    std::unique_ptr<QThread> worker(QThread::create([&result, url] {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(60000);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        if (!reply->isFinished()) {
            QEventLoop loop;
            QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300)
            result = reply->readAll();
    }));
    worker->start();
    worker->wait();
    return result;
}

} // namespace

std::optional<QByteArray> download(QStringView text)
{
    const std::optional<QUrl> url = URL(text);
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme == u"file" || scheme == u"qrc")
        return contents(*url);
    if (scheme == u"http" || scheme == u"https")
        return fetch(*url);
    return std::nullopt;
}

std::optional<QByteArray> download(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file" || scheme == u"qrc")
        return contents(url);
    if (scheme == u"http" || scheme == u"https")
        return download(QStringView(url.toString(QUrl::FullyEncoded)));
    return std::nullopt;
}

QNetworkRequest request(const QUrl& url)
{
    return QNetworkRequest(url);
}

} // namespace vexmor
