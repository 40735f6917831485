// The string operations that reach the application: translations, resources, fonts, the network.
#include "String.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace vexmor {

QString localized(QStringView key)
{
    const QByteArray source = key.toUtf8();
    const QString translation = QCoreApplication::translate("Localizable", source.constData());
    // Without a translation Qt hands back the key decoded from UTF-8; give the key itself.
    return translation == QString::fromUtf8(source) ? key.toString() : translation;
}

std::optional<QString> resourcePath(QStringView name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return std::nullopt;
    for (QStringView component : name.split(u'/'))
        if (component == u"..")
            return std::nullopt;
    const QString path = QString(mainBundleResourcesPath() + u'/').append(name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<QUrl> resourceURL(QStringView name)
{
    const auto path = resourcePath(name);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

std::optional<QImage> namedImage(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    static constexpr QStringView extensions[]
        = { u"", u".png", u".svg", u".jpg", u".jpeg", u".gif", u".bmp", u".ico" };
    const auto firstImage = [&](auto locate) -> std::optional<QImage> {
        for (QStringView extension : extensions) {
            const std::optional<QString> path = locate(name.toString().append(extension));
            if (!path || QFileInfo(*path).isDir())
                continue;
            QImage image(*path);
            if (!image.isNull())
                return image;
        }
        return std::nullopt;
    };
    if (auto image = firstImage([](const QString& file) { return resourcePath(file); }))
        return image;
    if (name.startsWith(u'/'))
        return std::nullopt;
    return firstImage([](const QString& file) -> std::optional<QString> {
        const QString path = u":/"_s + file;
        return QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
    });
}

QSizeF sizeUsingFont(QStringView text, const QFont& font, float maxWidth)
{
    // Fonts and their metrics need the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QSizeF(0, 0);
    // Qt's layout works in fixed point: keep the width in a range that it can hold.
    double width = std::isnan(maxWidth) ? 0.0 : double(maxWidth);
    width = std::clamp(width, 0.0, 1.0e7);

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double usedWidth = 0;
    double height = 0;
    const auto layOut = [&](const QString& paragraph) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
            usedWidth = std::max(usedWidth, line.naturalTextWidth());
        }
        layout.endLayout();
    };
    // Each line break starts a paragraph of its own; CR LF is one break.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            layOut(text.mid(start, i - start).toString());
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    layOut(text.mid(start).toString());
    return QSizeF(usedWidth, height);
}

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
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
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

} // namespace vexmor
