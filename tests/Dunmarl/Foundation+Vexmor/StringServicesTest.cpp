#include "Dunmarl/Foundation+Vexmor/String.h"

#include "Dunmarl/AppKit+Vexmor/StringDrawing.h"
#include "Dunmarl/Download.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

class FixedTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "Localizable") == 0 && qstrcmp(sourceText, "Hello") == 0)
            return u"Bonjour"_s;
        if (qstrcmp(context, "Other") == 0 && qstrcmp(sourceText, "Elsewhere") == 0)
            return u"not in this context"_s;
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST(StringServicesTest, LocalizedUsesInstalledTranslationsAndFallsBackToTheKey)
{
    EXPECT_EQ(localized(u"Hello"_s), u"Hello"_s);
    FixedTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(localized(u"Hello"_s), u"Bonjour"_s);
    EXPECT_EQ(localized(u"Elsewhere"_s), u"Elsewhere"_s);
    EXPECT_EQ(localized(u"No such key \u00E9"_s), u"No such key \u00E9"_s);
    EXPECT_EQ(localized(u""_s), u""_s);
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(localized(u"Hello"_s), u"Hello"_s);
    EXPECT_FALSE(localized(std::optional<QString>()).has_value());
}

// A resources folder of the test's own, named by the variable the bundle reads.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DUNMARL_RESOURCES_DIR", dir.path());
        ASSERT_TRUE(dir.touch("notes.txt", "text"));
        ASSERT_TRUE(dir.mkdir("sub"));
        ASSERT_TRUE(dir.touch("sub/deep.txt"));
        QImage png(3, 2, QImage::Format_ARGB32);
        png.fill(Qt::red);
        ASSERT_TRUE(png.save(dir.qpath() + u"/icon.png"_s));
        ASSERT_TRUE(dir.touch("logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='5' "
                                          "height='7'><rect width='5' height='7'/></svg>"));
        ASSERT_TRUE(dir.touch("broken.png", "not an image"));
    }
    void TearDown() override { qunsetenv("DUNMARL_RESOURCES_DIR"); }
    testsupport::TempFolder dir;
};

TEST_F(ResourcesTest, PathsOfResources)
{
    EXPECT_EQ(resourcePath(u"notes.txt"_s), dir.qpath() + u"/notes.txt"_s);
    EXPECT_EQ(resourcePath(u"sub/deep.txt"_s), dir.qpath() + u"/sub/deep.txt"_s);
    EXPECT_EQ(resourceURL(u"notes.txt"_s), QUrl::fromLocalFile(dir.qpath() + u"/notes.txt"_s));
    for (const QString& name : { u"missing.txt"_s, u""_s, u"notes"_s, u"sub/../notes.txt"_s,
                                 u"../x"_s, dir.qpath() + u"/notes.txt"_s }) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(resourcePath(name).has_value());
        EXPECT_FALSE(resourceURL(name).has_value());
    }
}

TEST_F(ResourcesTest, NamedImagesWithOrWithoutExtension)
{
    const auto icon = namedImage(u"icon"_s);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->size(), QSize(3, 2));
    EXPECT_EQ(namedImage(u"icon.png"_s)->size(), QSize(3, 2));
    const auto logo = namedImage(u"logo"_s);
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(5, 7));
    EXPECT_FALSE(namedImage(u"broken"_s).has_value());
    EXPECT_FALSE(namedImage(u"notes.txt"_s).has_value());
    EXPECT_FALSE(namedImage(u"sub"_s).has_value());
    EXPECT_FALSE(namedImage(u"missing"_s).has_value());
}

TEST(StringServicesTest, SizeWrapsAtTheWidthAndGrowsDownwards)
{
    const QFont font(u"DejaVu Sans"_s, 12);
    const QSizeF one = sizeUsingFont(u"word"_s, font, 1000);
    ASSERT_GT(one.width(), 0);
    ASSERT_GT(one.height(), 0);

    // The empty text and a last empty line count as a line; each line break starts one.
    EXPECT_EQ(sizeUsingFont(u""_s, font, 1000), QSizeF(0, one.height()));
    EXPECT_DOUBLE_EQ(sizeUsingFont(u"word\nword"_s, font, 1000).height(), 2 * one.height());
    EXPECT_DOUBLE_EQ(sizeUsingFont(u"word\r\nword\n"_s, font, 1000).height(), 3 * one.height());

    // Wrapped at word boundaries: each word on a line of its own, and no wider than the width.
    const QString words = u"word word word word word word word word word word"_s;
    const QSizeF narrow = sizeUsingFont(words, font, float(one.width() * 1.5));
    EXPECT_DOUBLE_EQ(narrow.height(), 10 * one.height());
    EXPECT_LE(narrow.width(), one.width() * 1.5);
    EXPECT_DOUBLE_EQ(sizeUsingFont(words, font, 1e6f).height(), one.height());

    // A word longer than the width is broken anywhere; the height has no bound.
    const QSizeF broken = sizeUsingFont(QString(400, u'm'), font, float(one.width()));
    EXPECT_LE(broken.width(), one.width());
    EXPECT_GT(broken.height(), 50 * one.height());
}

// A small HTTP server on 127.0.0.1, run on a thread of its own so that it answers while the test's
// thread waits in download().
class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        std::promise<quint16> port;
        thread_.reset(QThread::create([this, &port] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            QObject::connect(&server, &QTcpServer::newConnection, [&server] {
                while (QTcpSocket* socket = server.nextPendingConnection())
                    serve(socket);
            });
            port.set_value(server.serverPort());
            QEventLoop loop;
            loop.exec();
        }));
        thread_->start();
        port_ = port.get_future().get();
    }
    ~LoopbackHttpServer()
    {
        thread_->quit();
        thread_->wait();
    }
    QString url(const char* path) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(port_).arg(QLatin1StringView(path));
    }
    quint16 port() const { return port_; }

private:
    static void serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            QByteArray& request = requests()[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray path = request.split(' ').value(1);
            requests().remove(socket);
            QByteArray status = "200 OK";
            QByteArray headers;
            QByteArray body;
            if (path == "/hello") {
                body = QByteArray("hello\0world", 11);
            } else if (path == "/redirect") {
                status = "302 Found";
                headers = "Location: /hello\r\n";
            } else if (path == "/empty") {
                status = "204 No Content";
            } else {
                status = "404 Not Found";
                body = "not here";
            }
            socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                          + body);
            socket->disconnectFromHost();
        });
    }
    static QHash<QTcpSocket*, QByteArray>& requests()
    {
        thread_local QHash<QTcpSocket*, QByteArray> pending;
        return pending;
    }
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
};

TEST(StringServicesTest, DownloadOverHttp)
{
    LoopbackHttpServer server;
    EXPECT_EQ(download(server.url("/hello")), QByteArray("hello\0world", 11));
    EXPECT_EQ(download(server.url("/redirect")), QByteArray("hello\0world", 11));
    EXPECT_EQ(download(server.url("/empty")), QByteArray());
    EXPECT_FALSE(download(server.url("/missing")).has_value());

    // From inside a running event loop on the main thread.
    std::optional<QByteArray> fromLoop;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        fromLoop = download(server.url("/hello"));
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(fromLoop, QByteArray("hello\0world", 11));
}

TEST(StringServicesTest, DownloadFailures)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    EXPECT_FALSE(download(u"http://127.0.0.1:%1/x"_s.arg(closedPort)).has_value());
    EXPECT_FALSE(download(u"not a url"_s).has_value());
    EXPECT_FALSE(download(u""_s).has_value());
    EXPECT_FALSE(download(u"ftp://127.0.0.1/x"_s).has_value());
    EXPECT_FALSE(download(std::optional<QString>()).has_value());
}

TEST(StringServicesTest, DownloadFiles)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("data.bin", QByteArray("\x00\x01\xFF", 3)));
    const QString url
        = QUrl::fromLocalFile(dir.qpath() + u"/data.bin"_s).toString(QUrl::FullyEncoded);
    EXPECT_EQ(download(url), QByteArray("\x00\x01\xFF", 3));
    EXPECT_FALSE(download(url + u"-missing"_s).has_value());
    EXPECT_FALSE(download(dir.url().toString(QUrl::FullyEncoded)).has_value());
}

} // namespace
