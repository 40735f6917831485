/*
 * Checks the environment for a display and holds back Qt's messages while the platform starts. The
 * guard installs a handler that queues messages in one shared list; a fatal one ends the program
 * with the refusal line, and otherwise the guard's destructor replays the queue in order.
 */
#include "Display.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vuvavir {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file;
    QByteArray function;
    QByteArray category;
    int line;
    QString text;
};

std::vector<HeldMessage>& held()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The refusal is printed while the argument is evaluated; _Exit then ends the program without
    // running destructors, so the queue is never replayed.
    if (type == QtFatalMsg)
        std::_Exit(refuseWithoutDisplay());
    // The context's strings are copied, since its pointers need not outlive this call.
    held().push_back({ type, QByteArray(context.file), QByteArray(context.function),
        QByteArray(context.category), context.line, text });
}

} // namespace

bool hasDisplay()
{
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    return false;
}

int refuseWithoutDisplay()
{
    std::fputs("vuvavir: the window needs a display and cannot open one here; the commands "
               "preview, check and apply work without one (see vuvavir --help).\n",
        stderr);
    std::fflush(stderr);
    return 1;
}

PlatformStartGuard::PlatformStartGuard()
    : previous_(qInstallMessageHandler(holdMessage))
{
}

PlatformStartGuard::~PlatformStartGuard()
{
    // The earlier handler goes back first, so that the replay below reaches it instead of being
    // queued again.
    qInstallMessageHandler(previous_);
    std::vector<HeldMessage> messages = std::move(held());
    held().clear();
    for (const HeldMessage& m : messages) {
        // A null string was stored as an empty array, so empty turns back into null here.
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
            m.function.isEmpty() ? nullptr : m.function.constData(),
            m.category.isEmpty() ? nullptr : m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace vuvavir
