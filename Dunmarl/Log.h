// Writing formatted messages to the system log (syslog).
//
//     asl_NSLog(LOG_ERR, u"Could not rename %@: %@", path, reason);
//     asl_NSLog_debug(u"never written: %@", anything);
//
// The message is formatted as makeString does (makeString.h), converted to UTF-8 and written as
// the single argument of "%s", so a "100%" in a value stays "100%". The level is the syslog
// severity, 0 (emergency) to 7 (debug), passed on unchanged. The shared connection `client`, which
// the services object opens at launch, writes it; before that syslog's own default connection
// does. syslog keeps the low three bits of the level (the severity); the facility is
// the connection's. Each call reaches the log as one whole message, also from many threads at
// once.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/makeString.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace DUNMARL_CORE_EXPORT vexmor {

// A connection to the system log (syslog), opened with no identity, the default facility and no
// options. Messages are written whole, at a level from 0 (emergency) to 7 (debug).
class SystemLogConnection {
public:
    SystemLogConnection();
    ~SystemLogConnection();
    SystemLogConnection(const SystemLogConnection&) = delete;
    SystemLogConnection& operator=(const SystemLogConnection&) = delete;

    // Writes `message` as the single argument of "%s", so that percent signs stay text.
    void write(int level, const QString& message) const;
};

// The connection that log writes go through; null until the services object (Dunmarl.h) opens it
// at launch.
extern SystemLogConnection* client;

// Writes an already formatted message at the level; what asl_NSLog ends in.
void writeToSystemLog(int level, const QString& message);

// Formats the message and writes it to the system log at the level.
template <class... Args>
void asl_NSLog(int level, QStringView format, const Args&... args)
{
    writeToSystemLog(level, makeString(format, args...));
}

// The same with a UTF-8 format; a null format throws std::invalid_argument.
template <class... Args>
void asl_NSLog(int level, const char* format, const Args&... args)
{
    writeToSystemLog(level, makeString(format, args...));
}

// Does nothing: it formats nothing and writes nothing, whatever the arguments.
template <class... Args>
constexpr void asl_NSLog_debug(const Args&...) noexcept
{
}

} // namespace vexmor

namespace vexmor::detail {

// What a log write hands on: the level and the UTF-8 message.
using LogSink = std::function<void(int level, const QByteArray& utf8Message)>;

// For tests: while a sink is set, every write goes to it instead of syslog (one call per message,
// never two at once). An empty sink restores syslog. Returns the sink it replaces.
LogSink setLogSink(LogSink sink);

} // namespace vexmor::detail
