/*
 * Converts between QUrl and the raw path bytes of the file system, and lists or reads what such
 * locations name. Calls to the file system take their path from nativePath, which undoes the
 * percent-encoding applied by fileURLFromNativePath and addNative, so a name that is not UTF-8
 * survives the way from dirContents to contents. path and lastPathComponent decode to text instead
 * and cannot stand in for it.
 */
#include "URL.h"

#include "Dunmarl/Foundation+Vexmor/internal/FileSystem.h"

#include <QFile>

#include <sys/stat.h>

namespace vexmor {

namespace {

// Unreserved characters and the slash stay as they are; every other byte is percent-encoded, so
// the encoded form holds any byte string without loss.
QByteArray encodePath(const QByteArray& path)
{
    return path.toPercentEncoding("/");
}

QByteArray encodedPath(const QUrl& url)
{
    return url.path(QUrl::FullyEncoded).toLatin1();
}

} // namespace

bool isFileURL(const QUrl& url)
{
    return url.scheme() == u"file";
}

QUrl fileURLFromNativePath(const QByteArray& path)
{
    return QUrl::fromEncoded("file://" + encodePath(path));
}

QByteArray nativePath(const QUrl& url)
{
    if (!isFileURL(url))
        return {};
    QByteArray bytes = QByteArray::fromPercentEncoding(encodedPath(url));
    while (bytes.size() > 1 && bytes.endsWith('/'))
        bytes.chop(1);
    return bytes;
}

QString path(const QUrl& url)
{
    QString text = url.path(QUrl::FullyDecoded);
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QString lastPathComponent(const QUrl& url)
{
    const QString text = path(url);
    if (text == u"/")
        return text;
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
    return text.mid(text.lastIndexOf(u'/') + 1);
}

bool fileIsDirectory(const QUrl& url)
{
    if (!isFileURL(url))
        return false;
    struct stat st { };
    return ::stat(nativePath(url).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QList<QUrl>> dirContents(const QUrl& url)
{
    if (!isFileURL(url))
        return std::nullopt;
    const auto names = detail::listNames(nativePath(url));
    if (!names)
        return std::nullopt;
    QList<QUrl> children;
    children.reserve(names->size());
    for (const QByteArray& name : *names)
        children.append(addNative(url, name));
    return children;
}

std::optional<QByteArray> contents(const QUrl& url)
{
    if (isFileURL(url))
        return detail::readWholeFile(nativePath(url));
    if (url.scheme() == u"qrc") {
        // QFile knows a resource by a colon and its path: qrc:/a.txt opens as ":/a.txt".
        QFile file(u':' + url.path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    return std::nullopt;
}

bool fileExists(const QUrl& url)
{
    if (!isFileURL(url))
        return false;
    struct stat st { };
    return ::stat(nativePath(url).constData(), &st) == 0;
}

QUrl addNative(const QUrl& url, const QByteArray& component)
{
    QByteArray encoded = encodedPath(url);
    if (!encoded.endsWith('/'))
        encoded += '/';
    // A literal percent sign becomes %25, so a file named "50%41" is not later decoded to "50A".
    encoded += component.toPercentEncoding();
    QUrl result = url;
    // TolerantMode reads the %XX sequences as encoding; DecodedMode would take them as literal
    // text.
    result.setPath(QString::fromLatin1(encoded), QUrl::TolerantMode);
    return result;
}

QUrl add(const QUrl& url, QStringView component)
{
    return addNative(url, component.toUtf8());
}

} // namespace vexmor
