// For the sound output's tests: a device that records what it is asked to
// do (around a real back-end, so that pacing stays real), and a fixture that
// gives every test a fresh sound output, event loop and settings folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/ini.h"
#include "sound/wave_out.h"
#include "testing/test_support.h"

namespace lq::sound::testing {

using lq::testing::Bytes;

struct DeviceLog {
  struct Event {
    std::string kind;  // "open", "close", "write", "reset"
    WaveFormat format;
    Bytes bytes;          // for "write"
    int outstanding = 0;  // buffers written and not yet finished, at the event
  };
  std::vector<Event> events;
  int outstanding = 0;
  int finished = 0;
  int forcedResult = 0;  // reported with the next finished buffer
  bool stuck = false;    // nothing finishes until a reset gives everything back

  std::vector<size_t> writeLengths() const {
    std::vector<size_t> lengths;
    for (const Event& e : events) {
      if (e.kind == "write") lengths.push_back(e.bytes.size());
    }
    return lengths;
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> k;
    for (const Event& e : events) k.push_back(e.kind);
    return k;
  }
  Bytes written() const {
    Bytes all;
    for (const Event& e : events) all.insert(all.end(), e.bytes.begin(), e.bytes.end());
    return all;
  }
};

class RecordingDevice : public WaveDevice {
 public:
  RecordingDevice(std::shared_ptr<DeviceLog> log, std::unique_ptr<WaveDevice> inner)
      : log_(std::move(log)), inner_(std::move(inner)) {}

  int open(const WaveFormat& format) override {
    log_->events.push_back({"open", format, {}, log_->outstanding});
    return inner_->open(format);
  }
  void close() override {
    log_->events.push_back({"close", {}, {}, log_->outstanding});
    inner_->close();
  }
  int write(const uint8_t* data, size_t length) override {
    log_->events.push_back({"write", {}, Bytes(data, data + length), log_->outstanding});
    ++log_->outstanding;
    return inner_->write(data, length);
  }
  DeviceProgress update() override {
    if (log_->stuck && !resetPending_) return {};
    resetPending_ = false;
    DeviceProgress p = inner_->update();
    log_->outstanding -= p.finished;
    log_->finished += p.finished;
    if (p.finished > 0 && log_->forcedResult != 0) {
      p.firstResult = log_->forcedResult;
      log_->forcedResult = 0;
    }
    return p;
  }
  void reset() override {
    log_->events.push_back({"reset", {}, {}, log_->outstanding});
    resetPending_ = true;
    inner_->reset();
  }
  PauseMode pauseMode() const override { return inner_->pauseMode(); }

 private:
  std::shared_ptr<DeviceLog> log_;
  std::unique_ptr<WaveDevice> inner_;
  bool resetPending_ = false;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    unsetenv("LOQUAX_AUDIO");
    ini::resetIni();
    events::resetEventLoop();
    resetWaveOut();
    setLineWaiter([this] { ++linesWaited; });
  }
  void TearDown() override {
    events::resetEventLoop();
    resetWaveOut();
  }

  // Plays through a recorder around the named back-end.
  std::shared_ptr<DeviceLog> record(const std::string& backEnd = "nulo") {
    auto log = std::make_shared<DeviceLog>();
    useWaveDevice(
        std::make_unique<RecordingDevice>(log, makeWaveDevice(backEnd, StreamRole::kMain)),
        backEnd);
    return log;
  }

  std::string writeWav(const std::string& name, const Bytes& image) {
    const std::string path = dir.file(name);
    lq::testing::writeFile(path, image);
    return path;
  }

  lq::testing::TempDir dir;
  int linesWaited = 0;
};

}  // namespace lq::sound::testing
