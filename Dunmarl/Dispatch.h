// Handing work to the main thread or to the shared background pool, at once, after a delay or
// while waiting for it.
//
//     dispatch_async_back([=] {
//         const auto result = compute();
//         dispatch_async_main([=] { label->setText(result); });
//     });
//
// The main queue is the Qt event loop of the main thread: its tasks run there one at a time, in
// the order queued from any one thread, between the handling of events. A task queued from the
// main thread never runs inside the call that queues it. The background queue is
// QThreadPool::globalInstance(): its tasks run on worker threads, several at a time, in no
// promised order. Every function keeps the task alive until it has run and destroys it
// afterwards (a main-queue task still queued when the application object goes away is destroyed
// without running). All of them may be called from any thread; dispatch_sync_main from any thread
// but the main one.
//
// An exception thrown by a task of the sync functions is thrown again to the waiting caller; one
// that leaves an async or delayed task ends the program, as one leaving any event handler does.
#pragma once

#include "Dunmarl/CoreExport.h"

#include <QtGlobal>

#include <functional>

namespace DUNMARL_CORE_EXPORT vexmor {

using Task = std::function<void()>;

// Queues the task on the main thread and returns at once.
void dispatch_async_main(Task task);

// Runs the task on the main thread and returns once it has finished. Called on the main thread
// itself (where it would wait for ever) it runs nothing and waits for nothing: the programming
// error throws std::logic_error. Without an application object, or when it goes away before the
// task could run, it returns without running the task (with a critical diagnostic when there is
// none to begin with).
void dispatch_sync_main(Task task);

// Queues the task on the main thread once `seconds` have passed (see delayNanoseconds) and
// returns at once. Zero or less makes it due at once; it still runs later, never inside the call.
void dispatch_after_main(Task task, float seconds);

// Queues the task on the background pool and returns at once.
void dispatch_async_back(Task task);

// Runs the task on the background pool and returns once it has finished. A worker of the pool
// that calls it gives its place up while it waits, so nested calls cannot exhaust the pool.
void dispatch_sync_back(Task task);

// Queues the task on the background pool once `seconds` have passed and returns at once.
void dispatch_after_back(Task task, float seconds);

// The delay in whole nanoseconds: seconds times 1e9 in single precision, truncated toward zero.
// 12.345 gives 12344999936 and 0.5 gives 500000000; NaN gives 0 and the product saturates at the
// limits of qint64.
[[nodiscard]] qint64 delayNanoseconds(float seconds);

} // namespace vexmor
