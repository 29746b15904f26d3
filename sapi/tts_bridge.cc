/*
 * Type 3's bridge passes each server call to the operations in one static TtsOperations, which
 * setTtsOperations replaces and every bridge from makeTtsBridge shares. A bridge reaches the
 * engine only after its own start succeeded; finish and a failed start shut it again.
 */
#include "sapi/tts_bridge.h"

namespace lq::sapi {
namespace {

TtsOperations& operations() {
  static TtsOperations ops;
  return ops;
}

bool complete(const TtsOperations& ops) {
  return ops.start && ops.finish && ops.speak && ops.busy && ops.silence;
}

// Between a failed start and the next one nothing may reach the engine.
class TtsBridge : public ServerBridge {
 public:
  bool start(int voice, int rate, int pitch, const std::string& outputFile) override {
    // complete is checked first, so a hook with any operation empty fails start without calling
    // the engine.
    started_ = complete(operations()) && operations().start(voice, rate, pitch, outputFile);
    return started_;
  }
  void finish() override {
    if (started_) operations().finish();
    started_ = false;
  }
  bool speak(const std::string& text) override {
    if (started_) operations().speak(text);
    return started_;
  }
  bool busy(int) override { return started_ && operations().busy(); }
  void silence() override {
    if (started_) operations().silence();
  }

 private:
  bool started_ = false;
};

}  // namespace

void setTtsOperations(TtsOperations ops) {
  operations() = std::move(ops);
}

std::unique_ptr<ServerBridge> makeTtsBridge() {
  return std::make_unique<TtsBridge>();
}

}  // namespace lq::sapi
