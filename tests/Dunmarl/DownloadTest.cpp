/*
 * Checks that download() turns an address into bytes, or into no value when it cannot get them,
 * for HTTP, file URLs and bad input. The HTTP cases talk to a small server whose event loop runs
 * on a second thread, so a call that blocks the test's thread still gets its answer. The
 * constructor hands the chosen port back through a promise, url() builds addresses from it, and
 * the destructor stops the loop before the thread object goes. The other cases need no server:
 * they use a closed port, malformed text and a folder of test files.
 */
#include "Dunmarl/Download.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// A small HTTP server on 127.0.0.1, run on a thread of its own so that it answers while the test's
// thread waits in download().
class LoopbackHttpServer {
public:
    LoopbackHttpServer()
    {
        // The constructor waits on this promise, so port_ holds the real port before url() can be
        // called.
        std::promise<quint16> port;
        thread_.reset(QThread::create([&port] {
            QTcpServer server;
            // Port 0 lets the system pick a free port, so runs side by side do not collide.
            server.listen(QHostAddress::LocalHost, 0);
            // One signal may stand for several waiting connections, hence the loop.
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
        // quit() ends the loop inside the thread function, whose local server is then destroyed on
        // its own thread. wait() has to follow because a QThread must not be deleted while it
        // runs.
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
            // A request can arrive in pieces; they are gathered per socket until the blank line
            // that ends the headers.
            QByteArray& request = requests()[socket];
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray path = request.split(' ').value(1);
            // request refers into this map, so the path is copied out before the entry goes.
            requests().remove(socket);
            QByteArray status = "200 OK";
            QByteArray headers;
            QByteArray body;
            if (path == "/hello") {
                // The length is given because the text holds a zero byte; without it the body
                // would end after "hello".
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
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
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

TEST(DownloadTest, DownloadOverHttp)
{
    LoopbackHttpServer server;
    EXPECT_EQ(download(server.url("/hello")), QByteArray("hello\0world", 11));
    EXPECT_EQ(download(server.url("/redirect")), QByteArray("hello\0world", 11));
    // A 204 answer counts as success: the result is present but empty, unlike the absent value for
    // a 404.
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

TEST(DownloadTest, DownloadFailures)
{
    quint16 closedPort = 0;
    {
        // Binding a port and releasing it at the end of this scope gives a number on which nothing
        // should be listening.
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

TEST(DownloadTest, FilesByTheirTextOrTheirLocation)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.touch("data.bin", QByteArray("\x00\x01\xFF", 3)));
    const QUrl file = QUrl::fromLocalFile(dir.qpath() + u"/data.bin"_s);
    const QString text = file.toString(QUrl::FullyEncoded);
    EXPECT_EQ(download(text), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(download(file), QByteArray("\x00\x01\xFF", 3));
    EXPECT_FALSE(download(text + u"-missing"_s).has_value());
    EXPECT_FALSE(download(dir.url().toString(QUrl::FullyEncoded)).has_value());
    EXPECT_FALSE(download(dir.url()).has_value());
    EXPECT_FALSE(download(QUrl(u"ftp://127.0.0.1:9/file"_s)).has_value());
    EXPECT_FALSE(download(std::optional<QUrl>()).has_value());
}

TEST(DownloadTest, RequestsCarryTheLocation)
{
    const QUrl web(u"https://www.example.com/folder/report.txt"_s);
    EXPECT_EQ(request(web).url(), web);
}

} // namespace
