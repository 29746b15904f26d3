// Server type 3: the suite's own text-to-speech engine, reached through its
// five server operations. The engine lives beside this folder and fills the
// hook when it is built in; until then type 3 fails to start and speech
// stays on the library's own engines.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sapi/server_switch.h"

namespace lq::sapi {

struct TtsOperations {
  std::function<bool(int voice, int rate, int pitch, const std::string& outputFile)> start;
  std::function<void()> finish;
  std::function<void(const std::string& text)> speak;
  std::function<bool()> busy;
  std::function<void()> silence;
};

// All five must be given for type 3 to start; empty ones remove the engine.
void setTtsOperations(TtsOperations operations);

std::unique_ptr<ServerBridge> makeTtsBridge();

}  // namespace lq::sapi
