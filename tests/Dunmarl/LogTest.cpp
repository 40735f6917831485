#include "Dunmarl/Log.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <syslog.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace logtest {

// A value whose description counts how often it is asked for.
struct Counted {
    static inline std::atomic<int> described { 0 };
};

QString describe(const Counted&)
{
    ++Counted::described;
    return u"counted"_s;
}

} // namespace logtest

namespace {

// Collects what is written instead of handing it to syslog.
class CapturedLog {
public:
    CapturedLog()
    {
        detail::setLogSink([this](int level, const QByteArray& message) {
            written.append({ level, message }); // the sink is never entered twice at once
        });
    }
    ~CapturedLog() { detail::setLogSink({}); }

    QList<std::pair<int, QByteArray>> written;
};

TEST(LogTest, WritesTheFormattedMessageAsUtf8AtTheLevel)
{
    CapturedLog log;
    asl_NSLog(LOG_ERR, u"%@ of %d files: %@", u"Renamed 100%"_s, 3, u"fertig \u00fc"_s);
    // A percent sign in the format itself is a directive only where makeString reads one.
    asl_NSLog(LOG_DEBUG, "%s%%", "50");
    ASSERT_EQ(log.written.size(), 2);
    EXPECT_EQ(log.written[0].first, LOG_ERR);
    EXPECT_EQ(log.written[0].second, QByteArray("Renamed 100% of 3 files: fertig \xc3\xbc"));
    EXPECT_EQ(log.written[1], std::make_pair(LOG_DEBUG, QByteArray("50%")));
}

TEST(LogTest, DebugLoggingFormatsAndWritesNothing)
{
    CapturedLog log;
    logtest::Counted::described = 0;
    asl_NSLog_debug(u"%@ %@", logtest::Counted {}, u"x"_s);
    asl_NSLog_debug("no arguments at all");
    asl_NSLog_debug(nullptr);
    EXPECT_EQ(logtest::Counted::described, 0);
    EXPECT_TRUE(log.written.isEmpty());

    asl_NSLog(LOG_INFO, u"%@", logtest::Counted {});
    EXPECT_EQ(logtest::Counted::described, 1);
    EXPECT_EQ(log.written.size(), 1);
}

TEST(LogTest, MessagesFromManyThreadsArriveWhole)
{
    CapturedLog log;
    constexpr int threads = 8;
    constexpr int perThread = 200;
    const QString filler(300, u'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                asl_NSLog(LOG_NOTICE, u"%d:%d:%@", t, i, filler);
        });
    }
    for (auto& writer : writers)
        writer.join();

    ASSERT_EQ(log.written.size(), threads * perThread);
    std::vector<int> next(threads, 0);
    for (const auto& [level, message] : log.written) {
        const QList<QByteArray> parts = message.split(':');
        ASSERT_EQ(parts.size(), 3);
        const int t = parts[0].toInt();
        ASSERT_TRUE(t >= 0 && t < threads);
        EXPECT_EQ(parts[1].toInt(), next[t]++); // each thread's messages in its own order
        EXPECT_EQ(parts[2], filler.toUtf8());
    }
}

TEST(LogTest, WithoutTheServicesObjectSyslogsOwnConnectionServes)
{
    // No sink and no services object: the message goes to syslog's default connection (which
    // drops it when no log daemon listens). This must neither fail nor crash.
    asl_NSLog(LOG_DEBUG, u"Dunmarl log test: %@", u"100%"_s);
    SUCCEED();
}

} // namespace
