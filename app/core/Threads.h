// Work done beside this thread where a thread is to be had, and here otherwise: the engine's
// readers and batches share out what they can, but never fail for want of a thread.
//
//     std::thread finder = threads::alongside([&] { sole = soleMoves(...); });
//     writeJournal();
//     threads::join(finder);
#pragma once

#include <system_error>
#include <thread>

namespace vuvavir::threads {

// Starts `work` on a thread of its own, to be joined; where the system gives no thread, does it
// here and returns a thread that is not joinable.
template <class Work>
[[nodiscard]] std::thread alongside(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

// Waits for `thread` if it runs.
inline void join(std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace vuvavir::threads
