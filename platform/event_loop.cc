/*
 * Keeps process-wide tables of descriptor watches, pump hooks and message handlers, keyed by ids
 * from one shared counter, plus a queue of posted message numbers. waitAndPump runs the hooks to
 * learn their deadline and polls the watches for the shorter of that and the caller's timeout, or
 * for zero when a message is queued. It then runs the hooks again and drains the messages.
 * Handlers are copied and looked up again by id before each call, so a handler may remove itself
 * or others.
 */
#include "platform/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace lq::events {
namespace {

struct FdWatch {
  int fd;
  short events;
  FdHandler handler;
};

struct LoopState {
  int nextId = 1;
  std::map<int, FdWatch> watches;
  std::map<int, PumpHook> hooks;
  std::map<int, MessageHandler> messageHandlers;
  std::deque<int> messages;
};

LoopState& state() {
  static LoopState s;
  return s;
}

// Runs every hook; returns the shortest sleep they allow (-1: no limit).
int runHooks() {
  int limit = -1;
  // Copy the ids first: a hook may add or remove hooks.
  std::vector<int> ids;
  for (const auto& [id, hook] : state().hooks) ids.push_back(id);
  for (int id : ids) {
    auto it = state().hooks.find(id);
    if (it == state().hooks.end()) continue;
    PumpHook hook = it->second;
    const int wanted = hook();
    // For example, hooks returning 50, -1 and 20 give a limit of 20.
    if (wanted >= 0 && (limit < 0 || wanted < limit)) limit = wanted;
  }
  return limit;
}

void deliverMessages() {
  // Messages posted by a handler during delivery are delivered in this same call.
  while (!state().messages.empty()) {
    const int message = state().messages.front();
    state().messages.pop_front();
    auto it = state().messageHandlers.find(message);
    if (it != state().messageHandlers.end()) {
      MessageHandler handler = it->second;
      handler(message);
    }
  }
}

int combineTimeouts(int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

void pollOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  std::vector<int> ids;
  for (const auto& [id, watch] : state().watches) {
    fds.push_back({watch.fd, watch.events, 0});
    ids.push_back(id);
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  // On timeout or a poll error nothing is dispatched.
  if (ready <= 0) return;
  for (size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    auto it = state().watches.find(ids[i]);
    // A watch removed by an earlier handler in this pass is skipped.
    if (it == state().watches.end()) continue;
    FdHandler handler = it->second.handler;
    handler(fds[i].revents);
  }
}

}  // namespace

int watchFd(int fd, short events, FdHandler handler) {
  const int id = state().nextId++;
  state().watches[id] = {fd, events, std::move(handler)};
  return id;
}

void unwatchFd(int id) {
  state().watches.erase(id);
}

int addPumpHook(PumpHook hook) {
  const int id = state().nextId++;
  state().hooks[id] = std::move(hook);
  return id;
}

void removePumpHook(int id) {
  state().hooks.erase(id);
}

void postMessage(int message) {
  state().messages.push_back(message);
}

void setMessageHandler(int message, MessageHandler handler) {
  if (handler) {
    state().messageHandlers[message] = std::move(handler);
  } else {
    state().messageHandlers.erase(message);
  }
}

void pumpPending() {
  pollOnce(0);
  runHooks();
  deliverMessages();
}

void waitAndPump(int timeoutMs) {
  const int hookLimit = runHooks();
  // For example, timeoutMs 1000 with a hook limit of 30 sleeps 30; a queued message makes it 0.
  const int sleep = state().messages.empty() ? combineTimeouts(timeoutMs, hookLimit) : 0;
  if (sleep < 0 && state().watches.empty()) {
    // Nothing could ever wake us: do not sleep forever.
    deliverMessages();
    return;
  }
  pollOnce(sleep);
  runHooks();
  deliverMessages();
}

void resetEventLoop() {
  state() = LoopState{};
}

}  // namespace lq::events
