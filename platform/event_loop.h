// The one event loop of the program. Everything that waits (for a key, for
// the end of a sound, for a delay) goes through waitAndPump, so that keys are
// queued and sound buffers are retired while it waits. Single-threaded: no
// handler may be called from anywhere but the loop.
#pragma once

#include <functional>

namespace lq::events {

// Called with poll's revents when the descriptor is ready.
using FdHandler = std::function<void(short revents)>;
// Called on every pump; returns how long, in milliseconds, the loop may sleep
// before it must be called again (-1: as long as it likes).
using PumpHook = std::function<int()>;
// Called for a posted message.
using MessageHandler = std::function<void(int message)>;

int watchFd(int fd, short events, FdHandler handler);
void unwatchFd(int id);

int addPumpHook(PumpHook hook);
void removePumpHook(int id);

// Posted messages end any wait; a message with no handler is dropped.
void postMessage(int message);
void setMessageHandler(int message, MessageHandler handler);

// Handles everything pending without sleeping.
void pumpPending();

// Sleeps until a descriptor is ready, a message is posted, a hook's deadline
// or timeoutMs (-1: no limit) passes, then handles what is pending.
void waitAndPump(int timeoutMs);

// Forgets every watch, hook, handler and queued message (tests use it).
void resetEventLoop();

}  // namespace lq::events
