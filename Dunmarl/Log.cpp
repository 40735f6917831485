#include "Log.h"

#include <atomic>
#include <mutex>
#include <utility>

#include <syslog.h>

namespace vexmor {

SystemLogConnection* client = nullptr;

SystemLogConnection::SystemLogConnection()
{
    ::openlog(nullptr, 0, 0);
}

SystemLogConnection::~SystemLogConnection() = default;

void SystemLogConnection::write(int level, const QString& message) const
{
    // A priority without facility bits takes the connection's default facility.
    ::syslog(level & LOG_PRIMASK, "%s", message.toUtf8().constData());
}

namespace {

std::mutex sinkMutex;
detail::LogSink sink;
std::atomic<bool> hasSink { false };

} // namespace

void writeToSystemLog(int level, const QString& message)
{
    if (hasSink.load(std::memory_order_acquire)) {
        std::lock_guard lock(sinkMutex);
        if (sink) {
            sink(level, message.toUtf8());
            return;
        }
    }
    // syslog(3) sends every call as one datagram under its own lock, so concurrent messages
    // reach the log whole. Before the services object has opened its connection, syslog opens
    // its default one on the first call.
    if (client)
        client->write(level, message);
    else
        ::syslog(level & LOG_PRIMASK, "%s", message.toUtf8().constData());
}

namespace detail {

LogSink setLogSink(LogSink replacement)
{
    std::lock_guard lock(sinkMutex);
    hasSink.store(bool(replacement), std::memory_order_release);
    return std::exchange(sink, std::move(replacement));
}

} // namespace detail

} // namespace vexmor
